/*
 * Gives listed integer parameters their VALID attribute: name and id lookups answer VALID
 * themselves and pass every other request to ZQ_INTEGERPARAMETER, the id lookup shifting ids down
 * by one so VALID takes id 1.
 */
#include "types/type_class.h"

namespace vessmod {

ListedIntegerParameter::~ListedIntegerParameter() = default;

ZQ_VarParamProp* ListedIntegerParameter::VALID() { return GetProperty("VALID", ZQ_DefaultVALID(), 0); }

ZQ_Containable* ListedIntegerParameter::FindProperty(const char* name) {
    if (name != nullptr && eqx::iequals(name, "VALID")) return VALID();
    return ZQ_INTEGERPARAMETER::FindProperty(name);
}

ZQ_Containable* ListedIntegerParameter::FindPropertyById(int id) {
    if (id == 1) return VALID();
    return ZQ_INTEGERPARAMETER::FindPropertyById(id - 1);
}

void ListedIntegerParameter::PropertyNameToId(const char* name, int& id) {
    id += 1;
    if (name == nullptr || !eqx::iequals(name, "VALID")) ZQ_INTEGERPARAMETER::PropertyNameToId(name, id);
}

}  // namespace vessmod
