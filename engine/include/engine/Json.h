#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// A tiny JSON value for state dumps: null, bool, number, string, array or object. Objects keep their members in
/// insertion order. Build it, then `dump()` it; there is no parser.
class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    /// Null, a bool, a number (every integer type is kept as a double), or a string (a null `const char*`
    /// gives ""). Implicit, so a dump can write `obj["score"] = 12;`.
    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool value) : m_type(Type::Bool), m_bool(value) {}
    Json(int value) : m_type(Type::Number), m_number(value) {}
    Json(unsigned value) : m_type(Type::Number), m_number(value) {}
    Json(long value) : m_type(Type::Number), m_number(static_cast<double>(value)) {}
    Json(unsigned long value) : m_type(Type::Number), m_number(static_cast<double>(value)) {}
    Json(long long value) : m_type(Type::Number), m_number(static_cast<double>(value)) {}
    Json(unsigned long long value) : m_type(Type::Number), m_number(static_cast<double>(value)) {}
    Json(float value) : m_type(Type::Number), m_number(value) {}
    Json(double value) : m_type(Type::Number), m_number(value) {}
    Json(const char* value) : m_type(Type::String), m_string(value ? value : "") {}
    Json(const std::string& value) : m_type(Type::String), m_string(value) {}
    Json(std::string&& value) : m_type(Type::String), m_string(std::move(value)) {}

    /// An empty array / object.
    static Json array();
    static Json object();

    /// What the value holds, and shortcuts for the common checks.
    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isObject() const { return m_type == Type::Object; }
    bool isArray() const { return m_type == Type::Array; }

    /// The member `key`, added (as null) when missing. A null value becomes an object first; on other types
    /// the call logs and returns a scratch value.
    Json& operator[](const std::string& key);
    /// The member `key`, or null when missing or not an object.
    const Json* find(const std::string& key) const;
    /// Element `index` of an array (a scratch null when out of range, with a log line).
    Json& operator[](std::size_t index);
    /// Appends to an array; a null value becomes an array first.
    void push_back(const Json& value);
    /// Elements of an array or members of an object.
    std::size_t size() const;

    /// The scalar held; false, 0 or "" when the value is of another type.
    bool asBool() const { return m_bool; }
    double asNumber() const { return m_number; }
    const std::string& asString() const { return m_string; }

    /// Compact text: no spaces, members in insertion order, integers without a decimal point, other numbers with
    /// up to 6 significant decimals, non-finite numbers as null, strings escaped.
    std::string dump() const;

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    double m_number = 0.0;
    std::string m_string;
    std::vector<Json> m_array;
    std::vector<std::pair<std::string, Json>> m_object;

    void dumpTo(std::string& out) const;
};

} // namespace engine
