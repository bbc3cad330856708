#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;

/// An array of values (a plist <array>).
using ValueVector = std::vector<Value>;
/// A dictionary of values by key (a plist <dict>), ordered by key.
using ValueMap = std::map<std::string, Value>;

/// One node of a property-list tree: null, a scalar, bytes, a date, an array or a dictionary.
///
/// Accessors are lenient, because sheet and catalogue files written by hand mix types ("12" where 12 was meant):
/// `asInt()` of the string "12" is 12, `asBool()` of "true" or "1" is true, `asString()` of a number formats it.
/// Container accessors on a value of another type return a shared empty container, never crash.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Data, Date, Array, Dict };

    /// A null value (also what a failed read returns).
    Value() = default;
    /// Scalars, text and containers; every constructor copies or takes over its argument.
    Value(bool b);
    Value(int i);
    Value(std::int64_t i);
    Value(float f);
    Value(double d);
    Value(const char* s);
    Value(std::string s);
    Value(ValueVector v);
    Value(ValueMap m);
    /// Raw bytes (a plist <data> after base64 decoding).
    static Value data(std::vector<std::uint8_t> bytes);
    /// A date, kept as the text the file gave (ISO 8601, for example "2024-01-31T12:00:00Z").
    static Value date(std::string iso8601);

    /// Copies are deep: changing a copy never changes the original.
    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    /// What the value holds.
    Type getType() const { return m_type; }
    /// True for the null value.
    bool isNull() const { return m_type == Type::Null; }

    /// Integer value: ints as they are, doubles truncated, strings by their leading decimal digits, bools 0/1.
    int asInt() const;
    /// As `asInt()`, without narrowing to 32 bits.
    std::int64_t asInt64() const;
    /// `asDouble()` narrowed to float.
    float asFloat() const;
    /// Doubles and ints as numbers, strings parsed as decimal (0 when they hold none), bools 0/1.
    double asDouble() const;
    /// True for a true bool, a non-zero number, or the strings "true", "yes" and non-zero numbers.
    bool asBool() const;
    /// Strings and dates as they are, numbers formatted ("12", "0.5"), bools "true"/"false", others empty.
    std::string asString() const;
    /// The bytes of a data value; empty for other types.
    const std::vector<std::uint8_t>& asData() const;
    /// The elements of an array value; a shared empty vector for other types.
    const ValueVector& asValueVector() const;
    /// The entries of a dictionary value; a shared empty map for other types.
    const ValueMap& asValueMap() const;
    /// Mutable access that turns the value into an empty array first when it holds something else.
    ValueVector& getValueVector();
    /// Mutable access that turns the value into an empty dictionary first when it holds something else.
    ValueMap& getValueMap();

    /// The keys of a dictionary in the order the file listed them (or they were added through `insertOrdered`);
    /// empty for other types. Keys added through `getValueMap()` directly are not tracked here.
    const std::vector<std::string>& getKeyOrder() const;
    /// Sets `key` in a dictionary value (turning the value into one) and records its order.
    void insertOrdered(const std::string& key, Value v);

    /// Deep equality (type and content); ints and doubles of the same number are not equal.
    bool operator==(const Value& o) const;
    /// Negation of `==`.
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    void clear();
    void copyFrom(const Value& o);

    Type m_type = Type::Null;
    bool m_bool = false;
    std::int64_t m_int = 0;
    double m_double = 0.0;
    std::string m_string;                       // String and Date
    std::vector<std::uint8_t> m_data;           // Data
    std::unique_ptr<ValueVector> m_vector;      // Array
    std::unique_ptr<ValueMap> m_map;            // Dict
    std::vector<std::string> m_keyOrder;        // Dict
};

} // namespace engine
