#pragma once
// A small JSON document: built by the dumps, written as text, and read back by tests and tools.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eqxhost {

class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : m_type(Type::Bool), m_bool(b) {}
    Json(int n) : m_type(Type::Number), m_number(n) {}
    Json(long n) : m_type(Type::Number), m_number(static_cast<double>(n)) {}
    Json(long long n) : m_type(Type::Number), m_number(static_cast<double>(n)) {}
    Json(double n) : m_type(Type::Number), m_number(n) {}
    Json(const char* s);  // null pointer gives null
    Json(std::string s) : m_type(Type::String), m_string(std::move(s)) {}
    static Json array() { Json j; j.m_type = Type::Array; return j; }
    static Json object() { Json j; j.m_type = Type::Object; return j; }
    static Json strings(const std::vector<std::string>& items);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool asBool() const { return m_bool; }
    double asNumber() const { return m_number; }
    const std::string& asString() const { return m_string; }
    const std::vector<Json>& items() const { return m_items; }
    const std::vector<std::pair<std::string, Json>>& members() const { return m_members; }
    std::size_t size() const { return m_type == Type::Object ? m_members.size() : m_items.size(); }

    // Object: adds (or replaces) a member, keeping first-insertion order.
    Json& set(const std::string& key, Json value);
    // Array: appends.
    Json& push(Json value);
    // Object member, or null when absent.
    const Json* find(const std::string& key) const;
    bool has(const std::string& key) const { return find(key) != nullptr; }
    // Object member (a shared null when absent) and array item (null when out of range).
    const Json& operator[](const std::string& key) const;
    const Json& operator[](std::size_t i) const;

    // Compact text; numbers that are not finite are written as null.
    std::string dump() const;
    void dump(std::string& out) const;

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    double m_number = 0.0;
    std::string m_string;
    std::vector<Json> m_items;
    std::vector<std::pair<std::string, Json>> m_members;
};

// Parses one JSON document; false with a message (and position) on malformed text.
bool parseJson(std::string_view text, Json& out, std::string& error);

}  // namespace eqxhost
