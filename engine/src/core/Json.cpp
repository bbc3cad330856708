/*
 * Builds a JSON value tree in memory and writes it out as compact text. A null value turns into an
 * object or an array on its first keyed access or push_back, so nested documents can be built
 * without declaring containers. Misuse is logged rather than thrown, and the caller gets a
 * throwaway value to write to. Output recurses through dumpTo, which appends to one shared string
 * and keeps object members in insertion order.
 */
#include "engine/Json.h"

#include "engine/Log.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Stands in for a missing element so that callers can still get a reference. It is one shared
// value, reset on each call, so anything written to it is lost at the next misuse.
Json& scratch()
{
    static Json value;
    value = Json();
    return value;
}

void appendNumber(std::string& out, double value)
{
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[64];
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        // Negative zero compares equal to its floor and prints as "-0"; write plain zero.
        if (buffer[0] == '-' && buffer[1] == '0' && buffer[2] == '\0') {
            out += "0";
            return;
        }
    } else {
        // Up to six decimals, trailing zeros trimmed: 0.5 not 0.500000, 1.333333 for a third.
        std::snprintf(buffer, sizeof buffer, "%.6f", value);
        std::string text(buffer);
        // Trimming stops at the decimal point, so zeros of the integer part survive: 1e15 prints
        // as "1000000000000000.000000" and ends as "1000000000000000".
        while (!text.empty() && text.back() == '0') {
            text.pop_back();
        }
        if (!text.empty() && text.back() == '.') {
            text.pop_back();
        }
        // A tiny negative such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0".
        if (text == "-0") {
            text = "0";
        }
        out += text;
        return;
    }
    out += buffer;
}

void appendString(std::string& out, const std::string& text)
{
    out += '"';
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and fall into the
        // control-character branch below; unsigned, they pass through unchanged and UTF-8 text
        // survives.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

} // namespace

// Unlike a default value, which dumps as "null", an array left empty dumps as "[]".
Json Json::array()
{
    Json value;
    value.m_type = Type::Array;
    return value;
}

Json Json::object()
{
    Json value;
    value.m_type = Type::Object;
    return value;
}

// Finds the member by linear search, or appends a null one under that key, so merely reading a
// missing key adds it. Use find to look without changing anything.
Json& Json::operator[](const std::string& key)
{
    if (m_type == Type::Null) {
        m_type = Type::Object;
    }
    if (m_type != Type::Object) {
        log("Json: member \"%s\" asked of a value that is not an object", key.c_str());
        return scratch();
    }
    for (auto& member : m_object) {
        if (member.first == key) {
            return member.second;
        }
    }
    m_object.emplace_back(key, Json());
    return m_object.back().second;
}

const Json* Json::find(const std::string& key) const
{
    if (m_type != Type::Object) {
        return nullptr;
    }
    for (const auto& member : m_object) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

Json& Json::operator[](std::size_t index)
{
    // Indexing never grows the array or converts a null value; a value that is not an array gets
    // the same log message.
    if (m_type != Type::Array || index >= m_array.size()) {
        log("Json: element %zu is out of range", index);
        return scratch();
    }
    return m_array[index];
}

void Json::push_back(const Json& value)
{
    if (m_type == Type::Null) {
        m_type = Type::Array;
    }
    if (m_type != Type::Array) {
        log("Json: push_back on a value that is not an array");
        return;
    }
    m_array.push_back(value);
}

std::size_t Json::size() const
{
    if (m_type == Type::Array) {
        return m_array.size();
    }
    if (m_type == Type::Object) {
        return m_object.size();
    }
    // Scalars count as empty, strings included.
    return 0;
}

std::string Json::dump() const
{
    std::string out;
    dumpTo(out);
    return out;
}

void Json::dumpTo(std::string& out) const
{
    switch (m_type) {
    case Type::Null: out += "null"; break;
    case Type::Bool: out += m_bool ? "true" : "false"; break;
    case Type::Number: appendNumber(out, m_number); break;
    case Type::String: appendString(out, m_string); break;
    case Type::Array:
        out += '[';
        for (std::size_t i = 0; i < m_array.size(); ++i) {
            if (i) {
                out += ',';
            }
            m_array[i].dumpTo(out);
        }
        out += ']';
        break;
    case Type::Object:
        out += '{';
        for (std::size_t i = 0; i < m_object.size(); ++i) {
            if (i) {
                out += ',';
            }
            appendString(out, m_object[i].first);
            out += ':';
            m_object[i].second.dumpTo(out);
        }
        out += '}';
        break;
    }
}

} // namespace engine
