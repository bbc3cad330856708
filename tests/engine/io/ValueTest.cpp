/*
 * Pins down how Value converts, copies and compares. Accessors that start with "as" read a value
 * as another type and give a zero, false or empty result where nothing fits, while getValueMap()
 * and getValueVector() hand out the stored container for changing. Nested values are built from
 * these and then compared by content.
 */
#include "engine/Value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

struct Lenient {
    const char* what;
    Value value;
    int asInt;
    double asDouble;
    bool asBool;
    const char* asString;
};

TEST(Value, LenientAccessorsConvertAcrossTypes) {
    // A fraction is cut towards zero, so -2.75 gives -2 and not -3. Strings give their leading
    // number, so "40px" is 40. The bool of a string is not simply its number: "true" is true
    // although its int is 0.
    const Lenient cases[] = {
        {"int", Value(12), 12, 12.0, true, "12"},
        {"zero", Value(0), 0, 0.0, false, "0"},
        {"negative int", Value(-7), -7, -7.0, true, "-7"},
        {"double", Value(2.75), 2, 2.75, true, "2.75"},
        {"negative double truncates", Value(-2.75), -2, -2.75, true, "-2.75"},
        {"tenth keeps its short form", Value(0.1), 0, 0.1, true, "0.1"},
        {"numeric string", Value("12"), 12, 12.0, true, "12"},
        {"string with a fraction", Value("3.5"), 3, 3.5, true, "3.5"},
        {"string with leading digits", Value("40px"), 40, 40.0, true, "40px"},
        {"string true", Value("true"), 0, 0.0, true, "true"},
        {"string 1", Value("1"), 1, 1.0, true, "1"},
        {"string false", Value("false"), 0, 0.0, false, "false"},
        {"string 0", Value("0"), 0, 0.0, false, "0"},
        {"words", Value("abc"), 0, 0.0, false, "abc"},
        {"bool true", Value(true), 1, 1.0, true, "true"},
        {"bool false", Value(false), 0, 0.0, false, "false"},
        {"null", Value(), 0, 0.0, false, ""},
        {"date", Value::date("2024-01-31T12:00:00Z"), 0, 0.0, false, "2024-01-31T12:00:00Z"},
    };
    for (const Lenient& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, OutOfRangeNumbersSaturateInsteadOfOverflowing) {
    // 2^40 is past the highest int, 2147483647, and is held at that limit. Casting an out-of-range
    // double to an integer is undefined in C++, so the range has to be checked before the cast;
    // NaN lies in no range and gives 0.
    EXPECT_EQ(Value(std::int64_t(1) << 40).asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(-1e30).asInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(Value(1e300).asInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).asInt(), 0);
    // The clamping belongs to the read: the same number stays whole through asInt64().
    EXPECT_EQ(Value(std::int64_t(1) << 40).asInt64(), std::int64_t(1) << 40);
}

TEST(Value, ContainerAccessorsOnOtherTypesAreEmpty) {
    const Value number(5);
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(number.asData().empty());
    EXPECT_TRUE(number.getKeyOrder().empty());
    EXPECT_EQ(number.getType(), Value::Type::Int);
    EXPECT_TRUE(Value().isNull());
}

TEST(Value, CopiesAreDeepAndIndependent) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}});
    Value copy = original;
    // With a shallow copy this push would also show in the original, giving 3 there instead of 2.
    copy.getValueMap()["list"].getValueVector().push_back(Value(3));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);
    EXPECT_NE(original, copy);
    copy.getValueMap()["list"].getValueVector().pop_back();
    EXPECT_EQ(original, copy);
}

TEST(Value, AssigningAChildToItsParentKeepsTheChild) {
    // The child lives inside the parent's storage that the assignment replaces.
    Value tree(ValueVector{Value(ValueVector{Value("leaf")}), Value(2)});
    // The right side is a reference into tree's own list, so the child has to be taken out before
    // that list is freed. The second half asks the same of a move.
    tree = tree.asValueVector()[0];
    ASSERT_EQ(tree.getType(), Value::Type::Array);
    EXPECT_EQ(tree.asValueVector().at(0).asString(), "leaf");

    Value dict(ValueMap{{"inner", Value(ValueMap{{"k", Value(7)}})}});
    dict = std::move(dict.getValueMap()["inner"]);
    EXPECT_EQ(dict.asValueMap().at("k").asInt(), 7);
}

TEST(Value, InsertOrderedKeepsFirstPlaceAndLastValue) {
    Value dict;
    dict.insertOrdered("b", Value(1));
    dict.insertOrdered("a", Value(2));
    // Replaces 1 with 3, but "b" keeps its place before "a".
    dict.insertOrdered("b", Value(3));
    EXPECT_EQ(dict.getKeyOrder(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(dict.asValueMap().at("b").asInt(), 3);
}

TEST(Value, IntAndDoubleOfTheSameNumberDiffer) {
    // Equality looks at the type as well as the content, so a date and a string with the same text
    // differ too.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_EQ(Value::data({1, 2}), Value::data({1, 2}));
    EXPECT_NE(Value::date("x"), Value("x"));
}

} // namespace
