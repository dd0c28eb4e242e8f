// Type classes: answers, sharing of answer objects, valid lists, the attribute lookups of
// integer types with a list, and heap behaviour.

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "eqxcore/heap.h"
#include "types/option_types.h"
#include "types/variable_types.h"

using vessmod::inherit;

namespace {

// Test-only integer types made by the same macros the sub-model families use.
VESSMOD_LISTED_INTEGER_TYPE_DECL(ZQ_TEST_LISTED_INT);
VESSMOD_LISTED_INTEGER_TYPE_DEF(ZQ_TEST_LISTED_INT, 2, R"(1":3")")
VESSMOD_LISTED_INTEGER_TYPE_DECL(ZQ_TEST_LISTED_INT_NODEFAULT);
VESSMOD_LISTED_INTEGER_TYPE_DEF(ZQ_TEST_LISTED_INT_NODEFAULT, inherit, R"(1":3")")
VESSMOD_INTEGER_TYPE_DECL(ZQ_TEST_PLAIN_INT);
VESSMOD_INTEGER_TYPE_DEF(ZQ_TEST_PLAIN_INT, 7)

using Make = ZQ_Type* (*)();
template <class T>
ZQ_Type* make() { return new T(true); }

struct Owned {
    std::unique_ptr<ZQ_Type> p;
    explicit Owned(Make m) : p(m()) {}
    ZQ_Type* operator->() const { return p.get(); }
};

std::vector<std::string> items(const ZQ_Value* v) { return v->Set().items(); }

// ---- variable types ---------------------------------------------------------------------

struct VariableCase {
    const char* name;
    Make make;
    double value, lower, upper;
    const char* quantity;  // null: the framework's own answer
    const char* unit;
    int row, col;          // -1: the framework's own answer
};

const VariableCase kVariableCases[] = {
    {"ZQ_TEMPERATURE", make<ZQ_TEMPERATURE>, 25, -246, 5000, "Temperature", "C", 22, 4},
    {"ZQ_PRESSURE", make<ZQ_PRESSURE>, 1, 1e-30, 5e6, "Pressure", "bar", 20, 5},
    {"ZQ_MOLWEIGHT", make<ZQ_MOLWEIGHT>, 75, 1e-5, 1e10, "MolarWeight", "kg/kmol", 0, 0},
    {"ZQ_MASSFRACTION", make<ZQ_MASSFRACTION>, 0.5, 0, 1, "MassFraction", "kg/kg", 85, 1},
    {"ZQ_MOLEFRACTION", make<ZQ_MOLEFRACTION>, 0.5, 0, 1, "MoleFraction", "kmol/kmol", 85, 1},
    {"ZQ_TIME_", make<ZQ_TIME_>, 0.0001, 0, 1e8, "Time", "hr", 24, 2},
    {"ZQ_TIMESEC", make<ZQ_TIMESEC>, 1, 0, 1e8, "TimeSec", "s", 24, 1},
    {"ZQ_POS_LARGE", make<ZQ_POS_LARGE>, 1, 0, 1e30, nullptr, nullptr, -1, -1},
    {"ZQ_POS_SMALL", make<ZQ_POS_SMALL>, 1, 0, 500, nullptr, nullptr, -1, -1},
    {"ZQ_VAPFRACTION_WIDE", make<ZQ_VAPFRACTION_WIDE>, 0.5, -1, 1001, "MoleFraction", "kmol/kmol", 85, 1},
    {"ZQ_FLOW_MOL_", make<ZQ_FLOW_MOL_>, 10, -1e30, 1e30, "MoleFlow", "kmol/hr", 11, 3},
    {"ZQ_DENS_MASS_SOL", make<ZQ_DENS_MASS_SOL>, 2000, 250, 5e7, "MassDensity", "kg/m3", 3, 1},
    {"ZQ_ENTH_MOL_SOL", make<ZQ_ENTH_MOL_SOL>, 0.025, -10, 10, "MolarEnthalpy", "GJ/kmol", 39, 11},
    {"ZQ_HEAT_REACT", make<ZQ_HEAT_REACT>, 1, -100, 100, "HeatOfReaction", "GJ/m3/hr", 122, 6},
    {"ZQ_REACTION", make<ZQ_REACTION>, 10, -1e20, 1e20, "MolarReactionRate", "kmol/hr/m3", 123, 3},
    {"ZQ_NOTYPE", make<ZQ_NOTYPE>, 1, -1e30, 1e30, nullptr, nullptr, -1, -1},
    {"ZQ_CAT_FRACTION", make<ZQ_CAT_FRACTION>, 0, 0, 1, nullptr, nullptr, -1, -1},
};

TEST(VariableTypes, AnswerTheirTableValuesAndStartFromThem) {
    const ZQ_REALVARIABLE root(false);
    for (const auto& c : kVariableCases) {
        SCOPED_TRACE(c.name);
        Owned t(c.make);
        EXPECT_STREQ(t->TypeName(), c.name);
        // Exact comparisons: each number is the double nearest its decimal text.
        EXPECT_EQ(t->ZQ_DefaultVALUE()->Real(), c.value);
        EXPECT_EQ(t->ZQ_DefaultLOWER()->Real(), c.lower);
        EXPECT_EQ(t->ZQ_DefaultUPPER()->Real(), c.upper);
        if (c.quantity) {
            EXPECT_STREQ(t->ZQ_DefaultPHYSICALQUANTITY()->String(), c.quantity);
            EXPECT_STREQ(t->ZQ_DefaultBASEUOMNAME()->String(), c.unit);
        } else {
            EXPECT_EQ(t->ZQ_DefaultPHYSICALQUANTITY(), root.ZQ_DefaultPHYSICALQUANTITY());
            EXPECT_EQ(t->ZQ_DefaultBASEUOMNAME(), root.ZQ_DefaultBASEUOMNAME());
        }
        EXPECT_EQ(t->ZQ_PQRow(), c.row >= 0 ? c.row : root.ZQ_PQRow());
        EXPECT_EQ(t->ZQ_PQCol(), c.col >= 0 ? c.col : root.ZQ_PQCol());

        // A member built with initialise true starts from its own type's answers, also when
        // its type derives from another type class.
        auto* var = dynamic_cast<ZQ_Variable*>(t.p.get());
        ASSERT_NE(var, nullptr);
        EXPECT_EQ(var->Real(), c.value);
        EXPECT_EQ(var->LOWER()->Real(), c.lower);
        EXPECT_EQ(var->UPPER()->Real(), c.upper);
    }
}

TEST(VariableTypes, AnswerObjectsAreSharedPerOverrideNotPerMember) {
    const ZQ_TEMPERATURE t1(true), t2(false);
    EXPECT_EQ(t1.ZQ_DefaultVALUE(), t2.ZQ_DefaultVALUE());
    EXPECT_EQ(t1.ZQ_DefaultLOWER(), t2.ZQ_DefaultLOWER());
    EXPECT_EQ(t1.ZQ_DefaultBASEUOMNAME(), t2.ZQ_DefaultBASEUOMNAME());

    // A type that answers nothing itself hands out its parent's very objects.
    const ZQ_DENS_MASS densMass;
    const ZQ_DENS_MASS_LIQ densLiq;
    EXPECT_EQ(densLiq.ZQ_DefaultVALUE(), densMass.ZQ_DefaultVALUE());
    EXPECT_EQ(densLiq.ZQ_DefaultLOWER(), densMass.ZQ_DefaultLOWER());
    EXPECT_EQ(densLiq.ZQ_DefaultUPPER(), densMass.ZQ_DefaultUPPER());
    EXPECT_EQ(densLiq.ZQ_DefaultPHYSICALQUANTITY(), densMass.ZQ_DefaultPHYSICALQUANTITY());
    EXPECT_EQ(densLiq.ZQ_DefaultBASEUOMNAME(), densMass.ZQ_DefaultBASEUOMNAME());
    EXPECT_EQ(ZQ_ENTR_MOL_VAP().ZQ_DefaultLOWER(), ZQ_ENTR_MOL().ZQ_DefaultLOWER());
    EXPECT_EQ(ZQ_ENTR_MOL_VAP().ZQ_DefaultLOWER()->Real(), -10000);

    // Partly inheriting: POS_LARGE shares POSITIVE's default but owns its bounds.
    const ZQ_POSITIVE positive;
    const ZQ_POS_LARGE large;
    EXPECT_EQ(large.ZQ_DefaultVALUE(), positive.ZQ_DefaultVALUE());
    EXPECT_NE(large.ZQ_DefaultLOWER(), positive.ZQ_DefaultLOWER());

    // A type that restates its parent's value still answers with an object of its own.
    const ZQ_HOLDUP_MOL holdup;
    const ZQ_HOLDUP_MOL_LIQ holdupLiq;
    EXPECT_NE(holdupLiq.ZQ_DefaultVALUE(), holdup.ZQ_DefaultVALUE());
    EXPECT_EQ(holdupLiq.ZQ_DefaultVALUE()->Real(), 2.5);
    EXPECT_EQ(holdupLiq.ZQ_DefaultPHYSICALQUANTITY(), holdup.ZQ_DefaultPHYSICALQUANTITY());
    const ZQ_GIBBS_MOL gibbs;
    const ZQ_GIBBS_MOL_VAP gibbsVap;
    EXPECT_NE(gibbsVap.ZQ_DefaultVALUE(), gibbs.ZQ_DefaultVALUE());
    EXPECT_NE(gibbsVap.ZQ_DefaultBASEUOMNAME(), gibbs.ZQ_DefaultBASEUOMNAME());
    EXPECT_STREQ(gibbsVap.ZQ_DefaultBASEUOMNAME()->String(), "GJ/kmol");
}

TEST(VariableTypes, FirstCallsFromManyThreadsGetOneObject) {
    // Built without initialisation, so no answer has been asked for before the threads start.
    const ZQ_ZMOM_MASS zmom(false);
    constexpr int kThreads = 8;
    std::vector<const ZQ_Value*> seen(kThreads, nullptr);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[static_cast<std::size_t>(i)] = zmom.ZQ_DefaultUPPER();
        });
    for (auto& th : threads) th.join();
    for (const ZQ_Value* v : seen) EXPECT_EQ(v, seen[0]);
    EXPECT_EQ(seen[0]->Real(), 1e5);
}

// ---- option types -----------------------------------------------------------------------

struct OptionRow {
    const char* name;
    Make make;
    bool ownDefault;
};

#define OPTION_ROW(NAME, VALUE, LIST) {#NAME, make<NAME>, ::vessmod::TextCell(VALUE).own},
const OptionRow kOptionRows[] = {VESSMOD_SHARED_OPTION_TYPES(OPTION_ROW)};
#undef OPTION_ROW

TEST(OptionTypes, EveryListIsSortedIgnoringCaseAndHoldsTheDefault) {
    EXPECT_EQ(std::size(kOptionRows), 35u);
    for (const auto& row : kOptionRows) {
        SCOPED_TRACE(row.name);
        Owned t(row.make);
        auto* option = dynamic_cast<ZQ_STRINGPARAMETER*>(t.p.get());
        ASSERT_NE(option, nullptr);
        EXPECT_STREQ(option->TypeName(), row.name);
        const ZQ_Value* valid = option->ZQ_DefaultVALID();
        EXPECT_EQ(valid, option->ZQ_DefaultVALID());
        const auto list = items(valid);
        if (!row.ownDefault) {
            EXPECT_TRUE(list.empty());
            continue;
        }
        ASSERT_FALSE(list.empty());
        for (std::size_t i = 1; i < list.size(); ++i)
            EXPECT_LT(eqx::icompare(list[i - 1].c_str(), list[i].c_str()), 0) << list[i - 1] << " / " << list[i];
        const std::string dflt = option->ZQ_DefaultVALUE()->String();
        EXPECT_NE(std::find(list.begin(), list.end(), dflt), list.end()) << dflt;
        // The member itself starts with the default and carries the list as its VALID.
        EXPECT_EQ(std::string(option->String()), dflt);
        ASSERT_NE(option->validList(), nullptr);
        EXPECT_EQ(option->validList()->items(), list);
    }
}

TEST(OptionTypes, ListsAndDefaultsAsTheModelsCompareThem) {
    const ZQ_YESNO yesNo;
    EXPECT_EQ(items(yesNo.ZQ_DefaultVALID()), (std::vector<std::string>{"No", "Yes"}));
    EXPECT_STREQ(yesNo.String(), "Yes");

    const ZQ_PRESUNITDEF presUnit;
    const auto units = items(presUnit.ZQ_DefaultVALID());
    ASSERT_EQ(units.size(), 16u);
    EXPECT_EQ(units[7], "kPa");     // after "kg/sqcmg", although 'P' < 'g' in raw codes
    EXPECT_EQ(units[12], "N/sqm");  // thirteenth, not first
    EXPECT_STREQ(presUnit.String(), "N/sqm");

    // ZQ_COMPONENTS: an empty list and the framework's default value object.
    const ZQ_COMPONENTS components;
    EXPECT_TRUE(items(components.ZQ_DefaultVALID()).empty());
    EXPECT_EQ(components.ZQ_DefaultVALUE(), ZQ_STRINGPARAMETER(false).ZQ_DefaultVALUE());

    // Types sharing a list keep their own defaults and their own list objects.
    const ZQ_ONOFF onOff;
    const ZQ_STATUSTYPE status;
    EXPECT_EQ(items(onOff.ZQ_DefaultVALID()), items(status.ZQ_DefaultVALID()));
    EXPECT_NE(onOff.ZQ_DefaultVALID(), status.ZQ_DefaultVALID());
    EXPECT_STREQ(onOff.String(), "Off");
    EXPECT_STREQ(status.String(), "On");

    // Models test options in other cases than the stored spelling.
    EXPECT_EQ(SUValue::CompareCI(ZQ_PRESOPTTYPE().v(), "fixed"), 0);
    EXPECT_STREQ(ZQ_LIQIDMETHODPARAM().ZQ_DefaultVALID()->Set().item(1).c_str(), "Key components");
}

// ---- real-parameter types ---------------------------------------------------------------

TEST(RealParameterTypes, AnswerTheirTableValuesOrTheRootKinds) {
    const ZQ_REALPARAMETER root(false);

    ZQ_CPMASSPARAM cp;
    EXPECT_EQ(cp.Real(), 1);
    EXPECT_EQ(cp.LOWER()->Real(), 1e-30);
    EXPECT_EQ(cp.UPPER()->Real(), 1e10);
    EXPECT_STREQ(cp.ZQ_DefaultPHYSICALQUANTITY()->String(), "MassHeatCapacity");
    EXPECT_STREQ(cp.ZQ_DefaultBASEUOMNAME()->String(), "kJ/kg/K");
    EXPECT_EQ(cp.ZQ_PQRow(), 49);
    EXPECT_EQ(cp.ZQ_PQCol(), 6);
    EXPECT_EQ(cp.ZQ_DefaultDESCRIPTION(), root.ZQ_DefaultDESCRIPTION());

    ZQ_FLASHSMOOTHTOL tol;
    EXPECT_EQ(tol.Real(), 1e-6);
    EXPECT_EQ(tol.LOWER()->Real(), 0.0);
    EXPECT_EQ(tol.UPPER()->Real(), 0.1);
    EXPECT_EQ(tol.ZQ_DefaultPHYSICALQUANTITY(), root.ZQ_DefaultPHYSICALQUANTITY());
    EXPECT_EQ(tol.ZQ_PQRow(), root.ZQ_PQRow());

    ZQ_TIMESCALERPARAMETER scaler;
    EXPECT_EQ(scaler.Real(), 3600);
    EXPECT_EQ(scaler.LOWER()->Real(), 1e-9);
    EXPECT_EQ(scaler.UPPER()->Real(), 1e9);
    EXPECT_STREQ(scaler.ZQ_DefaultDESCRIPTION(), "Seconds per model time unit");
    EXPECT_EQ(scaler.ZQ_DefaultBASEUOMNAME(), root.ZQ_DefaultBASEUOMNAME());
}

// ---- integer types ----------------------------------------------------------------------

TEST(IntegerTypes, ListedTypePutsValidAheadOfTheRootAttributes) {
    ZQ_TEST_LISTED_INT t;
    EXPECT_EQ(t.Integer(), 2);
    EXPECT_EQ(items(t.ZQ_DefaultVALID()), (std::vector<std::string>{"1", "2", "3"}));

    ZQ_VarParamProp* valid = t.VALID();
    ASSERT_NE(valid, nullptr);
    EXPECT_EQ(t.VALID(), valid);
    EXPECT_EQ(t.FindProperty("VALID"), valid);
    EXPECT_EQ(t.FindProperty("vaLid"), valid);
    EXPECT_EQ(t.FindProperty("VALUE"), &t);

    // Ids: 1 is VALID, then the root kind's ids shifted by one.
    ZQ_INTEGERPARAMETER plain(true);
    EXPECT_EQ(t.FindPropertyById(1), valid);
    EXPECT_EQ(t.FindPropertyById(2), &t);
    EXPECT_EQ(t.FindPropertyById(3), t.FindProperty("LOWER"));
    ASSERT_NE(t.FindPropertyById(3), nullptr);
    for (const char* name : {"VALUE", "LOWER", "UPPER"}) {
        SCOPED_TRACE(name);
        int rootId = 0, ownId = 0;
        plain.PropertyNameToId(name, rootId);
        t.PropertyNameToId(name, ownId);
        EXPECT_EQ(ownId, rootId + 1);
    }
    int validId = 0;
    t.PropertyNameToId("Valid", validId);
    EXPECT_EQ(validId, 1);

    // The list exists from construction on, so the framework checks host values against it.
    ZQ_TEST_LISTED_INT fresh;
    ASSERT_NE(fresh.validList(), nullptr);
    EXPECT_EQ(fresh.validList()->SetSize(), 3);
    EXPECT_LT(fresh.AssignUser(SUValue("4")), 0);
    EXPECT_EQ(fresh.AssignUser(SUValue("3")), 0);
    EXPECT_EQ(fresh.Integer(), 3);
}

TEST(IntegerTypes, UnansweredDefaultsFallBackToTheRootKind) {
    const ZQ_TEST_LISTED_INT_NODEFAULT noDefault;
    EXPECT_EQ(noDefault.ZQ_DefaultVALUE(), ZQ_INTEGERPARAMETER(false).ZQ_DefaultVALUE());
    const ZQ_TEST_PLAIN_INT plain;
    EXPECT_EQ(plain.Integer(), 7);
    EXPECT_STREQ(plain.TypeName(), "ZQ_TEST_PLAIN_INT");
}

// ---- heap -------------------------------------------------------------------------------

TEST(TypeClassHeap, DeletingFreesTheObjectThroughTheFrameworkHeapInPlaceDoesNot) {
    auto lifecycle = [](bool onHeap) {
        const eqx::HeapStats before = eqx::heapStats();
        if (onHeap) {
            ZQ_Type* t = new ZQ_TEMPERATURE(true);
            delete t;
        } else {
            alignas(ZQ_TEMPERATURE) unsigned char storage[sizeof(ZQ_TEMPERATURE)];
            auto* t = new (storage) ZQ_TEMPERATURE(true);
            t->~ZQ_TEMPERATURE();
        }
        const eqx::HeapStats after = eqx::heapStats();
        EXPECT_EQ(after.liveBlocks, before.liveBlocks);
        return std::pair{after.allocations - before.allocations, after.frees - before.frees};
    };
    const auto inPlace = lifecycle(false);
    const auto heap = lifecycle(true);
    EXPECT_EQ(heap.first, inPlace.first + 1);
    EXPECT_EQ(heap.second, inPlace.second + 1);
}

}  // namespace
