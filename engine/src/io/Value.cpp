/*
 * Holds one piece of property-list data of varying type; `m_type` says which of the fields counts.
 * The const readers convert where they can and otherwise give zero, false or something empty, so
 * callers can read without checking the type. The non-const `getValueVector` and `getValueMap`
 * instead turn the value into that container. `m_vector` and `m_map` must be set whenever the type
 * is Array or Dict, because they are then dereferenced unchecked.
 */
#include "engine/Value.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// The const accessors return references, so they need something lasting to refer to when the type
// does not match.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const std::vector<std::uint8_t> kEmptyData;
const std::vector<std::string> kEmptyKeys;

// Leading decimal integer of `s` (after blanks), 0 when there is none; out-of-range values saturate.
std::int64_t parseLeadingInt(const std::string& s) {
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str()) {
        return 0;
    }
    return std::int64_t(v);
}

double parseLeadingDouble(const std::string& s) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    return end == s.c_str() ? 0.0 : v;
}

std::int64_t doubleToInt64(double d) {
    if (std::isnan(d)) {
        return 0;
    }
    // Converting an out-of-range double is undefined; saturate instead.
    if (d >= 9223372036854775807.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (d <= -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    // Cuts towards zero: -2.7 becomes -2.
    return std::int64_t(d);
}

} // namespace

Value::Value(bool b) : m_type(Type::Bool), m_bool(b) {}
Value::Value(int i) : m_type(Type::Int), m_int(i) {}
Value::Value(std::int64_t i) : m_type(Type::Int), m_int(i) {}
Value::Value(float f) : m_type(Type::Double), m_double(f) {}
Value::Value(double d) : m_type(Type::Double), m_double(d) {}
Value::Value(const char* s) : m_type(Type::String), m_string(s ? s : "") {}
Value::Value(std::string s) : m_type(Type::String), m_string(std::move(s)) {}
Value::Value(ValueVector v) : m_type(Type::Array), m_vector(std::make_unique<ValueVector>(std::move(v))) {}
// A finished map carries no record of insertion, so the key order is simply the order in which the
// map is walked. Build with `insertOrdered` to keep another order.
Value::Value(ValueMap m) : m_type(Type::Dict), m_map(std::make_unique<ValueMap>(std::move(m))) {
    for (const auto& entry : *m_map) {
        m_keyOrder.push_back(entry.first);
    }
}

Value Value::data(std::vector<std::uint8_t> bytes) {
    Value v;
    v.m_type = Type::Data;
    v.m_data = std::move(bytes);
    return v;
}

// The text is stored unchecked. `asString` returns it, but the number readers give 0 for a date.
Value Value::date(std::string iso8601) {
    Value v;
    v.m_type = Type::Date;
    v.m_string = std::move(iso8601);
    return v;
}

Value::Value(const Value& o) { copyFrom(o); }

Value::Value(Value&& o) noexcept
    : m_type(o.m_type), m_bool(o.m_bool), m_int(o.m_int), m_double(o.m_double), m_string(std::move(o.m_string)),
      m_data(std::move(o.m_data)), m_vector(std::move(o.m_vector)), m_map(std::move(o.m_map)),
      m_keyOrder(std::move(o.m_keyOrder)) {
    // The source's containers are gone, so it must not go on calling itself an Array or Dict; the
    // accessors would dereference a null pointer.
    o.m_type = Type::Null;
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // `o` may live inside this value's own containers: copy it out before clearing.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        // Take o's parts first: `o` may be owned by one of our containers.
        Type type = o.m_type;
        bool b = o.m_bool;
        std::int64_t i = o.m_int;
        double d = o.m_double;
        std::string s = std::move(o.m_string);
        std::vector<std::uint8_t> data = std::move(o.m_data);
        std::unique_ptr<ValueVector> vec = std::move(o.m_vector);
        std::unique_ptr<ValueMap> map = std::move(o.m_map);
        std::vector<std::string> keys = std::move(o.m_keyOrder);
        o.m_type = Type::Null;
        m_type = type;
        m_bool = b;
        m_int = i;
        m_double = d;
        m_string = std::move(s);
        m_data = std::move(data);
        // Replacing the containers destroys the old ones, and `o` with them if it lived inside, so
        // nothing from here on may read `o`.
        m_vector = std::move(vec);
        m_map = std::move(map);
        m_keyOrder = std::move(keys);
    }
    return *this;
}

Value::~Value() = default;

// Also resets the fields the current type does not use, so a later change of type starts from
// nothing.
void Value::clear() {
    m_type = Type::Null;
    m_bool = false;
    m_int = 0;
    m_double = 0.0;
    m_string.clear();
    m_data.clear();
    m_vector.reset();
    m_map.reset();
    m_keyOrder.clear();
}

void Value::copyFrom(const Value& o) {
    m_type = o.m_type;
    m_bool = o.m_bool;
    m_int = o.m_int;
    m_double = o.m_double;
    m_string = o.m_string;
    m_data = o.m_data;
    // A deep copy: each element is copied through this same function, down through nested
    // containers, so the two values share nothing.
    m_vector = o.m_vector ? std::make_unique<ValueVector>(*o.m_vector) : nullptr;
    m_map = o.m_map ? std::make_unique<ValueMap>(*o.m_map) : nullptr;
    m_keyOrder = o.m_keyOrder;
}

std::int64_t Value::asInt64() const {
    switch (m_type) {
    case Type::Bool: return m_bool ? 1 : 0;
    case Type::Int: return m_int;
    case Type::Double: return doubleToInt64(m_double);
    case Type::String: return parseLeadingInt(m_string);
    default: return 0;
    }
}

int Value::asInt() const {
    const std::int64_t v = asInt64();
    // Saturates instead of wrapping: with a 32-bit int, 5000000000 gives 2147483647.
    if (v > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (v < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return int(v);
}

double Value::asDouble() const {
    switch (m_type) {
    case Type::Bool: return m_bool ? 1.0 : 0.0;
    case Type::Int: return double(m_int);
    case Type::Double: return m_double;
    case Type::String: return parseLeadingDouble(m_string);
    default: return 0.0;
    }
}

float Value::asFloat() const { return float(asDouble()); }

bool Value::asBool() const {
    switch (m_type) {
    case Type::Bool: return m_bool;
    case Type::Int: return m_int != 0;
    case Type::Double: return m_double != 0.0;
    case Type::String:
        if (m_string == "true" || m_string == "TRUE" || m_string == "True" || m_string == "yes" || m_string == "YES") {
            return true;
        }
        // Other text counts by its leading number: "1" and "0.5" are true. "false" and "no" hold
        // no number, read as 0 and so are false.
        return parseLeadingDouble(m_string) != 0.0;
    default: return false;
    }
}

std::string Value::asString() const {
    char buffer[64];
    switch (m_type) {
    case Type::Bool: return m_bool ? "true" : "false";
    case Type::Int:
        std::snprintf(buffer, sizeof buffer, "%" PRId64, m_int);
        return buffer;
    case Type::Double:
        // Shortest text that reads back to the same double.
        for (int precision = 6; precision <= 17; ++precision) {
            std::snprintf(buffer, sizeof buffer, "%.*g", precision, m_double);
            // 0.1 is done at the first try as "0.1", while 1.0 / 3 needs 16 digits. A NaN never
            // equals itself, so the loop runs out and the last text is returned.
            if (std::strtod(buffer, nullptr) == m_double) {
                break;
            }
        }
        return buffer;
    case Type::String:
    case Type::Date: return m_string;
    default: return std::string();
    }
}

const std::vector<std::uint8_t>& Value::asData() const { return m_type == Type::Data ? m_data : kEmptyData; }

// No conversion takes place: anything but an Array reads as empty and is left untouched, unlike in
// `getValueVector`.
const ValueVector& Value::asValueVector() const { return m_type == Type::Array ? *m_vector : kEmptyVector; }

const ValueMap& Value::asValueMap() const { return m_type == Type::Dict ? *m_map : kEmptyMap; }

ValueVector& Value::getValueVector() {
    // Whatever the value held under another type is thrown away; an Array keeps its elements.
    if (m_type != Type::Array) {
        clear();
        m_type = Type::Array;
        m_vector = std::make_unique<ValueVector>();
    }
    return *m_vector;
}

// Keys put straight into the returned map are not added to `m_keyOrder`, so use `insertOrdered`
// when `getKeyOrder` is to list them.
ValueMap& Value::getValueMap() {
    if (m_type != Type::Dict) {
        clear();
        m_type = Type::Dict;
        m_map = std::make_unique<ValueMap>();
    }
    return *m_map;
}

const std::vector<std::string>& Value::getKeyOrder() const { return m_type == Type::Dict ? m_keyOrder : kEmptyKeys; }

void Value::insertOrdered(const std::string& key, Value v) {
    ValueMap& map = getValueMap();
    auto it = map.find(key);
    // A new key goes to the end of the order. A repeated one gets the new value but keeps its
    // first place, so no key is listed twice.
    if (it == map.end()) {
        m_keyOrder.push_back(key);
        map.emplace(key, std::move(v));
    } else {
        it->second = std::move(v);
    }
}

bool Value::operator==(const Value& o) const {
    // Types are not converted for comparing: Int 1 differs from Double 1.0, and a Date from a
    // String with the same text.
    if (m_type != o.m_type) {
        return false;
    }
    switch (m_type) {
    case Type::Null: return true;
    case Type::Bool: return m_bool == o.m_bool;
    case Type::Int: return m_int == o.m_int;
    case Type::Double: return m_double == o.m_double;
    case Type::String:
    case Type::Date: return m_string == o.m_string;
    case Type::Data: return m_data == o.m_data;
    case Type::Array: return *m_vector == *o.m_vector;
    // The key order is left out, so dictionaries with the same entries are equal however they were
    // built.
    case Type::Dict: return *m_map == *o.m_map;
    }
    return false;
}

} // namespace engine
