#include "eqxhost/paths.h"

#include <climits>
#include <cstdint>

#include "eqxcore/flowsheet.h"

namespace eqxhost {

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

namespace {

// "a variable", "an option", "an array".
std::string aKind(ZQ_MemberKind k) {
    const std::string word = memberKindName(k);
    return (std::string("aeiou").find(word[0]) != std::string::npos ? "an " : "a ") + word;
}
}  // namespace

std::vector<std::string> splitItems(const std::string& text) {
    std::vector<std::string> out;
    std::size_t b = 0;
    while (true) {
        const auto e = text.find(',', b);
        std::string item = trim(text.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (!item.empty()) out.push_back(item);
        if (e == std::string::npos) break;
        b = e + 1;
    }
    return out;
}

bool hasEmptyItem(const std::string& text) {
    if (trim(text).empty()) return false;
    for (std::size_t b = 0;;) {
        const auto e = text.find(',', b);
        if (trim(text.substr(b, e == std::string::npos ? std::string::npos : e - b)).empty()) return true;
        if (e == std::string::npos) return false;
        b = e + 1;
    }
}

bool checkComponentNames(const std::vector<std::string>& names, std::string& error) {
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (eqx::iequals(names[k], names[i])) {
                error = names[k] == names[i] ? "component " + names[i] + " is named twice"
                                             : "components " + names[k] + " and " + names[i] +
                                                   " differ only in letter case; names are matched ignoring it";
                return false;
            }
    return true;
}

std::string joinList(const std::vector<std::string>& items) {
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + items[i];
    return s;
}

bool parsePath(const std::string& text, MemberPath& out, std::string& error) {
    out = MemberPath();
    std::string body = text;
    // The attribute follows the last '@' outside parentheses.
    int depth = 0;
    std::size_t at = std::string::npos;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '(') ++depth;
        else if (body[i] == ')') --depth;
        else if (body[i] == '@' && depth == 0) at = i;
    }
    if (at != std::string::npos) {
        out.attribute = trim(body.substr(at + 1));
        body = body.substr(0, at);
        if (out.attribute.empty()) {
            error = "empty attribute in path \"" + text + "\"";
            return false;
        }
    }
    std::size_t i = 0;
    while (true) {
        PathSegment seg;
        const std::size_t start = i;
        while (i < body.size() && body[i] != '.' && body[i] != '(' && body[i] != ')') ++i;
        seg.name = trim(body.substr(start, i - start));
        if (seg.name.empty()) {
            error = "empty member name in path \"" + text + "\"";
            return false;
        }
        if (i < body.size() && body[i] == ')') {
            error = "unbalanced ')' in path \"" + text + "\"";
            return false;
        }
        if (i < body.size() && body[i] == '(') {
            const std::size_t close = body.find(')', i + 1);
            const std::size_t nested = body.find('(', i + 1);
            if (close == std::string::npos || (nested != std::string::npos && nested < close)) {
                error = "unbalanced '(' in path \"" + text + "\"";
                return false;
            }
            std::string key = body.substr(i + 1, close - i - 1);
            // Two indices are written "a,b"; blanks around either are not part of the key.
            const auto comma = key.find(',');
            key = comma == std::string::npos ? trim(key) : trim(key.substr(0, comma)) + "," + trim(key.substr(comma + 1));
            if (key.empty() || key == ",") {
                error = "empty element key in path \"" + text + "\"";
                return false;
            }
            seg.key = key;
            seg.hasKey = true;
            i = close + 1;
        }
        out.segments.push_back(seg);
        if (i >= body.size()) break;
        if (body[i] != '.') {
            error = "expected '.' after ')' in path \"" + text + "\"";
            return false;
        }
        ++i;
    }
    return true;
}

namespace {
// Follows links to the object a member stands for.
ZQ_Containable* follow(ZQ_Containable* m) {
    for (int hops = 0; m && hops < 16; ++hops) {
        if (auto* ext = dynamic_cast<ZQ_ExternalBase*>(m)) {
            m = ext->linkedMember();
            continue;
        }
        if (auto* g = dynamic_cast<ZQ_GlobalBase*>(m)) return g->linkedObject();
        return m;
    }
    return m;
}

std::string where(const ZQ_Container* c) {
    const std::string p = c->path();
    return p.empty() ? std::string("the block") : "\"" + p + "\"";
}
}  // namespace

ZQ_Containable* resolvePath(ZQ_Container* root, const std::string& text, std::string& error) {
    MemberPath path;
    if (!parsePath(text, path, error)) return nullptr;
    if (!root) {
        error = "no block";
        return nullptr;
    }
    ZQ_Container* cur = root;
    ZQ_Containable* m = nullptr;
    std::size_t first = 0;
    // "RS1.RXNSET" names a member of the global structure RS1 when the block has no RS1.
    if (path.segments.size() > 1 && !path.segments[0].hasKey && !root->FindMember(path.segments[0].name.c_str())) {
        if (ZQ_ModelType* s = eqx::Flowsheet::current().structure(path.segments[0].name)) {
            cur = s;
            first = 1;
        }
    }
    for (std::size_t k = first; k < path.segments.size(); ++k) {
        const PathSegment& seg = path.segments[k];
        ZQ_Containable* raw = cur->FindMember(seg.name.c_str());
        if (!raw) {
            error = "no member \"" + seg.name + "\" in " + where(cur) + " (path \"" + text + "\")";
            return nullptr;
        }
        m = follow(raw);
        if (!m) {
            error = "link \"" + seg.name + "\" in " + where(cur) + " does not resolve (path \"" + text + "\")";
            return nullptr;
        }
        if (seg.hasKey) {
            auto* arr = dynamic_cast<ZQ_ArrayBase*>(m);
            if (!arr) {
                error = "\"" + seg.name + "\" is not an array (path \"" + text + "\")";
                return nullptr;
            }
            ZQ_Containable* el = arr->findKey(seg.key);
            if (!el) {
                error = "no element (" + seg.key + ") of \"" + seg.name + "\"; it has (" + joinList(arr->currentKeys()) +
                        ") (path \"" + text + "\")";
                return nullptr;
            }
            m = el;
        }
        if (k + 1 < path.segments.size()) {
            cur = dynamic_cast<ZQ_Container*>(m);
            if (!cur) {
                error = "\"" + seg.name + "\" is " + aKind(m->memberKind()) + ", not a model or port (path \"" + text + "\")";
                return nullptr;
            }
        }
    }
    if (!path.attribute.empty()) {
        auto* vp = dynamic_cast<ZQ_VarParam*>(m);
        ZQ_Containable* a = vp ? vp->FindProperty(path.attribute.c_str()) : nullptr;
        if (!a) {
            error = "no attribute \"" + path.attribute + "\" (path \"" + text + "\")";
            return nullptr;
        }
        m = a;
    }
    return m;
}

namespace {

// Why a text does not read as the kind of the member it is for.
std::string unreadable(const ZQ_VarParamProp* target) {
    switch (target->valueKind()) {
        case ZQ_VK_REAL: return "not a finite decimal number";
        case ZQ_VK_INTEGER: return "not a whole number from -2147483648 to 2147483647";
        case ZQ_VK_SPEC: return "not Free, Fixed, Initial, RateInitial or 1, 2, 4, 8";
        case ZQ_VK_LOGICAL: return "not true, false, yes, no, 1 or 0";
        default: return "not readable as its kind";
    }
}

// The items of a set value for `set`, each component named as the component lists around the
// set spell it: the list of the model that holds the set (for a component list itself, the
// one it would otherwise follow), then the flowsheet's. Elements are found ignoring case, but
// set unions and intersections compare texts exactly, so one name is one component only when
// every set spells it alike. Other items are kept as given.
ZQ_SetValue inComponentSpelling(const ZQ_Set& set, const ZQ_SetValue& items) {
    if (set.elementKind() == ZQ_VK_INTEGER) return items;
    const ZQ_Container* holder = set.enclosing();
    if (holder && &set == &holder->ComponentList) holder = holder->enclosing();
    const ZQ_SetValue* lists[] = {holder ? &holder->ComponentList.contents() : nullptr,
                                  &eqx::Flowsheet::current().components()};
    ZQ_SetValue out(items.ValueType());
    for (const std::string& item : items.items()) {
        const std::string* spelled = &item;
        for (const ZQ_SetValue* list : lists) {
            if (!list || spelled != &item) continue;
            for (const std::string& c : list->items())
                if (eqx::iequals(c, item)) {
                    spelled = &c;
                    break;
                }
        }
        out.addText(*spelled);
    }
    return out;
}

// Why a member that read the text refused it.
std::string refused(const ZQ_VarParamProp* target, const std::string& text) {
    std::int64_t n = 0;
    if (auto* count = dynamic_cast<const ZQ_INTEGERPARAMETER*>(target);
        count && eqx::parseInteger(text, n) && n > count->mostUserValue())
        return "more than " + std::to_string(count->mostUserValue()) + ", the most a build can hold";
    return "not a valid value";
}

// Whether a member with a valid list holds the text in it (ignoring case, as the member
// matches it); false with a message naming the valid values otherwise.
bool inValidList(const ZQ_Containable* m, const std::string& name, const std::string& text, std::string& error) {
    const auto* held = dynamic_cast<const ZQ_VarParamProp*>(m);
    const std::string why = eqx::notInValidList(held ? held->validList() : nullptr, name, text);
    if (why.empty()) return true;
    error = why;
    return false;
}

// A set from its comma-separated text; false with a message when an item does not fit.
bool readSet(const Setting& s, const ZQ_Set& set, ZQ_SetValue& items, std::string& error) {
    items = ZQ_SetValue(ZQ_VK_SET | set.elementKind());
    if (hasEmptyItem(s.value)) {
        error = "cannot set " + s.name + " to \"" + s.value + "\" (an empty item in the list)";
        return false;
    }
    for (const std::string& item : splitItems(s.value)) {
        if (set.elementKind() != ZQ_VK_INTEGER) {
            items.addText(item);
            continue;
        }
        std::int64_t n = 0;
        if (!eqx::parseInteger(item, n) || n < INT32_MIN || n > INT32_MAX) {
            error = "set " + s.name + " takes whole numbers from -2147483648 to 2147483647; \"" + item + "\" is not one";
            return false;
        }
        items.addInteger(n);
    }
    return true;
}

}  // namespace

int applySetting(ZQ_Container* root, const Setting& s, std::string& error) {
    if (s.kind == Setting::Global) {
        eqx::Flowsheet& fs = eqx::Flowsheet::current();
        // Kept by the flowsheet and applied when a model first links the global; checked here
        // once it exists (at the latest when the finished build takes the settings once more).
        fs.presetGlobal(s.name, SUValue(s.value));
        ZQ_VarParam* g = fs.findGlobal(s.name);
        if (!g) return 0;
        if (!inValidList(g, "global " + s.name, s.value, error)) return -1;
        if (const int r = g->AssignUser(SUValue(s.value)); r < 0) {
            error = "value \"" + s.value + "\" does not fit global " + s.name + " (" +
                    (r == -2 ? refused(g, s.value) : unreadable(g)) + ")";
            return -1;
        }
        return 0;
    }
    ZQ_Containable* m = resolvePath(root, s.name, error);
    if (!m) return -1;
    if (s.kind == Setting::Fix) {
        auto* var = dynamic_cast<ZQ_Variable*>(m);
        if (!var) {
            error = "--fix " + s.name + ": " + aKind(m->memberKind()) + ", not a variable";
            return -1;
        }
        if (var->SPEC()->AssignUser(SUValue(ZQ_SPEC_FIXED)) < 0) {
            error = "--fix " + s.name + ": the specification could not be set";
            return -1;
        }
        return 0;
    }
    auto* target = dynamic_cast<ZQ_VarParamProp*>(m);
    if (!target || dynamic_cast<ZQ_Container*>(m) || dynamic_cast<ZQ_ArrayBase*>(m)) {
        error = s.name + " is " + aKind(m->memberKind()) + " and takes no value";
        return -1;
    }
    const bool isVariable = dynamic_cast<ZQ_Variable*>(m) != nullptr;
    if (s.kind == Setting::Option && isVariable) {
        error = "--option " + s.name + ": a variable; set it with --value";
        return -1;
    }
    if (!inValidList(m, s.name, s.value, error)) return -1;
    SUValue v(s.value);
    if (auto* set = dynamic_cast<ZQ_Set*>(m)) {
        // Its model fills a hidden index set from its options in every assignment pass: a
        // value set here would be overwritten while the arrays it sizes followed the model.
        if (set->isHiddenIndexSet()) {
            error = s.name + " is a hidden index set that its model fills from its options; it cannot be set";
            return -1;
        }
        ZQ_SetValue items;
        if (!readSet(s, *set, items, error)) return -1;
        // The component list of a model: the model's own from now on, which its arrays follow.
        if (auto* list = dynamic_cast<ZQ_COMPONENTLISTNAME*>(set)) {
            // As typed: the set keeps one of two equal names and would hide the second.
            if (!checkComponentNames(splitItems(s.value), error)) {
                error = s.name + ": " + error;
                return -1;
            }
            list->setOwnList(inComponentSpelling(*set, items));
            return 0;
        }
        v = SUValue(inComponentSpelling(*set, items));
    }
    const int r = target->AssignUser(v);
    if (r < 0) {
        error = "cannot set " + s.name + " to \"" + s.value + "\" (" + (r == -2 ? refused(target, s.value) : unreadable(target)) + ")";
        return -1;
    }
    return 0;
}

}  // namespace eqxhost
