/*
 * Turns XML property lists into Value trees. The text enters through XmlSource, which may refuse
 * it with a reason, is parsed by TinyXML, and is then walked by Parser, which calls itself for
 * nested arrays and dictionaries. The first bad element ends the work: its line is logged and the
 * caller gets a null Value, not a partial tree. readValueMap and readValueVector add a check of
 * the root's type and fall back to an empty container.
 */
#include "engine/PlistReader.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/XmlSource.h"

#include <tinyxml.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// TinyXML folds runs of blanks in text by default, which would change strings; this keeps them for one parse and
// puts the global setting back afterwards.
class KeepWhiteSpace {
public:
    KeepWhiteSpace() : m_previous(TiXmlBase::IsWhiteSpaceCondensed()) { TiXmlBase::SetCondenseWhiteSpace(false); }
    ~KeepWhiteSpace() { TiXmlBase::SetCondenseWhiteSpace(m_previous); }
    // Not copyable, since each copy would put the setting back once more, perhaps in the middle of
    // another parse.
    KeepWhiteSpace(const KeepWhiteSpace&) = delete;
    KeepWhiteSpace& operator=(const KeepWhiteSpace&) = delete;

private:
    bool m_previous;
};

// All text directly inside `element` (several pieces when comments or CDATA sections split it).
std::string textOf(const TiXmlElement* element) {
    std::string text;
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlText* piece = child->ToText()) {
            text += piece->ValueStr();
        }
    }
    return text;
}

std::string trimmed(const std::string& s) {
    const char* blanks = " \t\r\n";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    // A last non-blank must exist here because a first one was found. For " \t42\n" the positions
    // are 2 and 3, so two characters are kept.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string where(const TiXmlElement* element) {
    return "line " + std::to_string(element->Row());
}

// Accepts an optional sign followed by decimal digits, or by 0x and hexadecimal ones: "-0x10"
// gives -16. `out` is written only on success.
bool parseInteger(const std::string& text, std::int64_t& out) {
    const std::string t = trimmed(text);
    if (t.empty()) {
        return false;
    }
    std::size_t pos = 0;
    bool negative = false;
    if (t[pos] == '+' || t[pos] == '-') {
        negative = t[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (t.size() > pos + 1 && t[pos] == '0' && (t[pos + 1] == 'x' || t[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // Refuses a sign or "0x" with nothing after it. The blank test is needed because strtoull
    // skips leading blanks itself and would read "- 5" as a number.
    if (pos >= t.size() || t[pos] == ' ' || t[pos] == '\t') {
        return false;
    }
    // strtoull reports overflow only through errno and does not clear it on success, so an old
    // ERANGE would look like a new one.
    errno = 0;
    char* end = nullptr;
    const unsigned long long magnitude = std::strtoull(t.c_str() + pos, &end, base);
    // Text left over, as in "12abc", makes the number bad. strtoull also takes a sign of its own,
    // so "+-5" has to be refused here.
    if (*end != '\0' || errno == ERANGE || t[pos] == '-' || t[pos] == '+') {
        return false;
    }
    if (negative) {
        // The negative range reaches one further than the positive. That last magnitude,
        // 9223372036854775808, does not fit in an int64 before negation, so INT64_MIN is assigned
        // directly.
        if (magnitude > 9223372036854775808ull) {
            return false;
        }
        out = magnitude == 9223372036854775808ull ? INT64_MIN : -std::int64_t(magnitude);
    } else {
        if (magnitude > 9223372036854775807ull) {
            return false;
        }
        out = std::int64_t(magnitude);
    }
    return true;
}

// `out` is written even when the result is false: "1.5x" leaves 1.5 in it, so look at the return
// value first. strtod also takes forms such as "1e3", "inf" and "nan".
bool parseReal(const std::string& text, double& out) {
    const std::string t = trimmed(text);
    if (t.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return *end == '\0';
}

class Parser {
public:
    // Recursion is safe: XmlSource refused anything nested deeper than a few dozen elements.
    bool parse(const TiXmlElement* element, Value& out) {
        // `out` is assigned only when the element and everything inside it parsed, so a failure
        // leaves the caller's value as it was.
        const std::string& tag = element->ValueStr();
        if (tag == "dict") {
            return parseDict(element, out);
        }
        if (tag == "array") {
            Value array;
            ValueVector& items = array.getValueVector();
            for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
                Value item;
                if (!parse(child, item)) {
                    return false;
                }
                items.push_back(std::move(item));
            }
            out = std::move(array);
            return true;
        }
        if (tag == "string") {
            // Not trimmed, unlike integers, reals and dates: blanks around a string belong to it.
            out = Value(textOf(element));
            return true;
        }
        if (tag == "integer") {
            std::int64_t i = 0;
            if (!parseInteger(textOf(element), i)) {
                return fail(element, "bad integer \"" + trimmed(textOf(element)) + "\"");
            }
            out = Value(i);
            return true;
        }
        if (tag == "real") {
            double d = 0.0;
            if (!parseReal(textOf(element), d)) {
                return fail(element, "bad real \"" + trimmed(textOf(element)) + "\"");
            }
            out = Value(d);
            return true;
        }
        if (tag == "true" || tag == "false") {
            out = Value(tag == "true");
            return true;
        }
        if (tag == "data") {
            std::vector<std::uint8_t> bytes;
            if (!base64Decode(textOf(element), bytes)) {
                return fail(element, "bad base64 data");
            }
            out = Value::data(std::move(bytes));
            return true;
        }
        if (tag == "date") {
            // Kept as text; its form is not checked here.
            out = Value::date(trimmed(textOf(element)));
            return true;
        }
        return fail(element, "unknown element <" + tag + ">");
    }

    const std::string& reason() const { return m_reason; }

private:
    bool parseDict(const TiXmlElement* element, Value& out) {
        Value dict;
        dict.getValueMap();
        // Children come in pairs, a key and then its value. The body moves `child` on to the
        // value, so the loop's own step lands on the next key.
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (child->ValueStr() != "key") {
                return fail(child, "<" + child->ValueStr() + "> where a <key> was expected");
            }
            const std::string key = textOf(child);
            const TiXmlElement* valueElement = child->NextSiblingElement();
            if (!valueElement) {
                return fail(child, "key \"" + key + "\" has no value");
            }
            Value item;
            // The inner call has already stored the reason, so the log names the innermost bad
            // element.
            if (!parse(valueElement, item)) {
                return false;
            }
            // A repeated key keeps its first place and the last value, as other readers do.
            dict.insertOrdered(key, std::move(item));
            child = valueElement;
        }
        out = std::move(dict);
        return true;
    }

    // Returns false in every case, so that a caller can record the reason and leave in one
    // statement.
    bool fail(const TiXmlElement* element, const std::string& reason) {
        m_reason = where(element) + ": " + reason;
        return false;
    }

    std::string m_reason;
};

} // namespace

namespace {

Value parseSource(const XmlSource& source, const std::string& nameForLog) {
    TiXmlDocument document;
    {
        KeepWhiteSpace keep;
        document.Parse(source.text(), nullptr, TIXML_ENCODING_UTF8);
    }
    // Checked before the tree is used, because TinyXML can leave a partly built one behind after
    // an error.
    if (document.Error()) {
        log("plist: %s: %s at line %d", nameForLog.c_str(), document.ErrorDesc(), document.ErrorRow());
        return Value();
    }
    const TiXmlElement* root = document.RootElement();
    if (!root) {
        log("plist: %s: no root element", nameForLog.c_str());
        return Value();
    }
    // <plist> is only a wrapper around a single value. A document without it is accepted too, with
    // the root read as the value.
    const TiXmlElement* valueElement = root;
    if (root->ValueStr() == "plist") {
        valueElement = root->FirstChildElement();
        if (!valueElement) {
            log("plist: %s: empty plist", nameForLog.c_str());
            return Value();
        }
        if (valueElement->NextSiblingElement()) {
            log("plist: %s: %s: more than one value in <plist>", nameForLog.c_str(),
                where(valueElement->NextSiblingElement()).c_str());
            return Value();
        }
    }
    Parser parser;
    Value result;
    if (!parser.parse(valueElement, result)) {
        log("plist: %s: %s", nameForLog.c_str(), parser.reason().c_str());
        return Value();
    }
    return result;
}

} // namespace

Value PlistReader::readString(const std::string& xml, const std::string& nameForLog) {
    XmlSource source;
    if (!source.loadText(xml)) {
        log("plist: %s: %s", nameForLog.c_str(), source.error().c_str());
        return Value();
    }
    return parseSource(source, nameForLog);
}

Value PlistReader::readFile(const std::string& name) {
    // findFullPath logs nothing, so a missing file is reported once, as a plist error.
    const std::string path = FileUtils::getInstance()->findFullPath(name);
    if (path.empty()) {
        log("plist: %s: file not found", name.c_str());
        return Value();
    }
    XmlSource source;
    if (!source.loadFile(path)) {
        log("plist: %s: %s", name.c_str(), source.error().c_str());
        return Value();
    }
    return parseSource(source, name);
}

ValueMap PlistReader::readValueMap(const std::string& name) {
    Value value = readFile(name);
    if (value.getType() == Value::Type::Dict) {
        return value.asValueMap();
    }
    // A null value was already reported by readFile; only a root of the wrong type still needs a
    // message. In both cases the caller sees the same empty map as for an empty dictionary.
    if (!value.isNull()) {
        log("plist: %s: the root is no dictionary", name.c_str());
    }
    return ValueMap();
}

ValueVector PlistReader::readValueVector(const std::string& name) {
    Value value = readFile(name);
    if (value.getType() == Value::Type::Array) {
        return value.asValueVector();
    }
    if (!value.isNull()) {
        log("plist: %s: the root is no array", name.c_str());
    }
    return ValueVector();
}

// Each character adds 6 bits, and a byte is taken off the top as soon as 8 are waiting. "TWE="
// brings 19, 22 and 4: the first two give 77 with 4 bits left, the third gives 97 with 2 left. On
// false, `out` may hold the bytes decoded so far.
bool base64Decode(const std::string& text, std::vector<std::uint8_t>& out) {
    out.clear();
    // Four characters give three bytes, so this is an upper bound; blanks and padding only lower
    // the need.
    out.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int bitCount = 0;
    bool padding = false;
    for (const char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z') {
            v = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            v = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            v = c - '0' + 52;
        } else if (c == '+') {
            v = 62;
        } else if (c == '/') {
            v = 63;
        } else if (c == '=') {
            // Padding signs are not counted, so "TWE" and "TWE=" decode alike.
            padding = true;
            continue;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        } else {
            return false;
        }
        if (padding) {
            return false; // data after the padding
        }
        // Old bits fall off the top of the word without harm, since at most 12 are waiting at a
        // time.
        bits = (bits << 6) | std::uint32_t(v);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(std::uint8_t((bits >> bitCount) & 0xffu));
        }
    }
    // A single leftover character (6 bits) cannot come from any byte sequence.
    return bitCount != 6;
}

} // namespace engine
