#include "eqxhost/paths.h"

#include <cstdlib>

#include "eqxcore/flowsheet.h"

namespace eqxhost {

namespace {
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

const char* kindWord(ZQ_MemberKind k) { return memberKindName(k); }
}  // namespace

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
    for (std::size_t k = 0; k < path.segments.size(); ++k) {
        const PathSegment& seg = path.segments[k];
        ZQ_Containable* raw = cur->FindMember(seg.name.c_str());
        // A path that starts with a global structure's name the block does not use as a member
        // name reaches into that structure ("MAIN.RSET").
        if (!raw && k == 0 && !seg.hasKey && path.segments.size() > 1)
            if (ZQ_ModelType* s = eqx::Flowsheet::current().structure(seg.name)) {
                cur = s;
                continue;
            }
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
                error = "\"" + seg.name + "\" is a " + kindWord(m->memberKind()) + ", not a model or port (path \"" + text + "\")";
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

int applySetting(ZQ_Container* root, const Setting& s, std::string& error) {
    if (s.kind == Setting::Global) {
        eqx::Flowsheet& fs = eqx::Flowsheet::current();
        // Kept by the flowsheet and applied when a model first links the global.
        fs.presetGlobal(s.name, SUValue(s.value));
        if (ZQ_VarParam* g = fs.findGlobal(s.name); g && g->AssignUser(SUValue(s.value)) < 0) {
            error = "value \"" + s.value + "\" does not fit global " + s.name;
            return -1;
        }
        return 0;
    }
    ZQ_Containable* m = resolvePath(root, s.name, error);
    if (!m) return -1;
    if (s.kind == Setting::Fix) {
        auto* var = dynamic_cast<ZQ_Variable*>(m);
        if (!var) {
            error = "--fix " + s.name + ": a " + kindWord(m->memberKind()) + ", not a variable";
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
        error = s.name + " is a " + std::string(kindWord(m->memberKind())) + " and takes no value";
        return -1;
    }
    const bool isVariable = dynamic_cast<ZQ_Variable*>(m) != nullptr;
    if (s.kind == Setting::Option && isVariable) {
        error = "--option " + s.name + ": a variable; set it with --value";
        return -1;
    }
    if (auto* type = dynamic_cast<ZQ_Type*>(m)) {
        const ZQ_SetValue* valid = type->validList();
        if (valid && !valid->empty() && !valid->containsCI(s.value.c_str())) {
            error = "value \"" + s.value + "\" of " + s.name + " is not one of: " + joinList(valid->items());
            return -1;
        }
    }
    SUValue v(s.value);
    if (auto* set = dynamic_cast<ZQ_Set*>(m)) {
        // A set is given as a comma-separated list.
        ZQ_SetValue items(ZQ_VK_SET | set->elementKind());
        std::size_t b = 0;
        while (b <= s.value.size() && !s.value.empty()) {
            const auto e = s.value.find(',', b);
            const std::string item = trim(s.value.substr(b, e == std::string::npos ? std::string::npos : e - b));
            if (!item.empty() && set->elementKind() == ZQ_VK_INTEGER) {
                char* end = nullptr;
                const long long n = std::strtoll(item.c_str(), &end, 10);
                if (!end || *end) {
                    error = "set " + s.name + " takes integers; \"" + item + "\" is not one";
                    return -1;
                }
                items.addInteger(n);
            } else if (!item.empty()) {
                items.addText(item);
            }
            if (e == std::string::npos) break;
            b = e + 1;
        }
        v = SUValue(items);
    }
    const int r = target->AssignUser(v);
    if (r < 0) {
        error = "cannot set " + s.name + " to \"" + s.value + "\" (" +
                (r == -2 ? std::string("not a valid value") : std::string("not readable as its kind")) + ")";
        return -1;
    }
    return 0;
}

}  // namespace eqxhost
