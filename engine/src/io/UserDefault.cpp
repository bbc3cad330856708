/*
 * Keeps settings as text in a map and stores them in an XML file in the writable folder. The
 * constructor loads the file; getters parse the text on each call and fall back to the caller's
 * default when it does not fit the type. Setters store the new text and call `changed`, which
 * writes the whole file when `m_autoFlush` is on; otherwise changes stay in memory until `flush`.
 * A file that cannot be read is remembered in `m_keepBrokenFile`, and `flush` moves it aside
 * before writing.
 */
#include "engine/UserDefault.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/XmlSource.h"

#include <tinyxml.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

UserDefault* s_instance = nullptr;

const char* const kFileName = "UserDefault.xml";
const char* const kRootName = "userDefault";
const char* const kEntryName = "entry";

// Escapes text for an attribute or element body. Control characters are written as character references so a
// value with a tab or newline reads back unchanged.
std::string escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Without the cast, bytes of UTF-8 characters would be negative where char is signed
            // and would pass for control characters. A tab becomes "&#x9;"; the longest result,
            // such as "&#x1F;", fits the buffer with its end mark.
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "&#x%X;", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    return out;
}

// Joins the direct text pieces of an element; comments and child elements between them are passed
// over.
std::string textOf(const TiXmlElement* element) {
    std::string text;
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlText* piece = child->ToText()) {
            text += piece->ValueStr();
        }
    }
    return text;
}

std::string formatDouble(double v, int precision) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, v);
    return buffer;
}

// The value as a whole number: false when the text holds anything else.
bool parseWhole(const std::string& text, long long& out) {
    if (text.empty()) {
        return false;
    }
    // strtoll sets `errno` on overflow but never clears it, so a leftover ERANGE would make a good
    // number fail.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    // The whole text has to be used up: "12" passes, "12abc" and "3.5" do not. Blanks in front are
    // skipped by strtoll, blanks behind are refused.
    return *end == '\0' && errno != ERANGE;
}

bool parseReal(const std::string& text, double& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

// Reads the entries of a settings file into `values`; why the file is broken, or "" when it is not.
std::string readEntries(const char* xml, std::map<std::string, std::string>& values) {
    TiXmlDocument document;
    const bool previous = TiXmlBase::IsWhiteSpaceCondensed();
    // This switch is global to TinyXML, so the old setting is put back right after parsing. While
    // it is off, runs of blanks in element text are kept as they are.
    TiXmlBase::SetCondenseWhiteSpace(false);
    document.Parse(xml, nullptr, TIXML_ENCODING_UTF8);
    TiXmlBase::SetCondenseWhiteSpace(previous);

    const TiXmlElement* root = document.RootElement();
    if (document.Error()) {
        return std::string(document.ErrorDesc()) + " at line " + std::to_string(document.ErrorRow());
    }
    if (!root || root->ValueStr() != kRootName) {
        return "no <userDefault> root";
    }
    for (const TiXmlElement* e = root->FirstChildElement(kEntryName); e; e = e->NextSiblingElement(kEntryName)) {
        const char* key = e->Attribute("key");
        if (!key) {
            // One entry without a key rejects the whole file. The entries read before it are
            // already in `values`, and the caller has to clear them.
            return "an entry without a key at line " + std::to_string(e->Row());
        }
        const char* value = e->Attribute("value");
        // The value may be an attribute or the element's text; the attribute wins. Of entries with
        // the same key the last one counts.
        values[key] = value ? std::string(value) : textOf(e);
    }
    return std::string();
}

} // namespace

UserDefault* UserDefault::getInstance() {
    if (!s_instance) {
        s_instance = new UserDefault();
    }
    return s_instance;
}

void UserDefault::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

// `load` reads `m_path`, so it can run only after the initialiser has set it.
UserDefault::UserDefault() : m_path(FileUtils::getInstance()->getWritablePath() + kFileName) { load(); }

void UserDefault::load() {
    XmlSource source;
    std::string reason;
    // There are three outcomes: the file was read and is parsed, there is none, which is no error,
    // or it exists but cannot be read, which is treated like a broken one.
    if (source.loadFile(m_path)) {
        reason = readEntries(source.text(), m_values);
    } else if (source.isMissing()) {
        return; // first run: nothing stored yet
    } else {
        reason = source.error();
    }
    if (!reason.empty()) {
        // Keep nothing half-read, and keep the file itself for whoever wants to rescue it.
        log("UserDefault: %s: %s; starting empty", m_path.c_str(), reason.c_str());
        m_values.clear();
        m_keepBrokenFile = true;
    }
}

// Writes every entry, in key order since the map is sorted. False means the file was not written;
// the values stay in memory, so a later call can try again.
bool UserDefault::flush() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefault>\n";
    for (const auto& entry : m_values) {
        // The value is an attribute too: XML readers drop element text made only of blanks.
        xml += "  <entry key=\"" + escape(entry.first) + "\" value=\"" + escape(entry.second) + "\"/>\n";
    }
    xml += "</userDefault>\n";
    FileUtils* files = FileUtils::getInstance();
    if (m_keepBrokenFile) {
        const std::string badPath = m_path + ".bad";
        if (!files->renameFile(m_path, badPath)) {
            // Never replace a file we could not set aside.
            return false;
        }
        log("UserDefault: the broken file was kept as %s", badPath.c_str());
        // Cleared only after the rename worked, so a failed one is tried again at the next flush.
        // Later flushes then replace our own file directly.
        m_keepBrokenFile = false;
    }
    return files->writeStringToFile(xml, m_path);
}

void UserDefault::changed() {
    // With auto-flush on, each change rewrites the whole file, and a failed write is not reported
    // to the setter's caller.
    if (m_autoFlush) {
        flush();
    }
}

bool UserDefault::hasKey(const std::string& key) const { return m_values.count(key) != 0; }

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = m_values.find(key);
    long long v = 0;
    // The text is parsed as long long first so that the range can be tested: with a 32-bit int,
    // "3000000000" is a whole number but gives the default. So does "3.5".
    if (it == m_values.end() || !parseWhole(it->second, v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return int(v);
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    const std::string text = std::to_string(value);
    auto it = m_values.find(key);
    // An unchanged value returns before `changed`, which saves a file write. The comparison is
    // between texts, so a stored "007" is rewritten as "7".
    if (it != m_values.end() && it->second == text) {
        return;
    }
    m_values[key] = text;
    changed();
}

// The default stands in only for a missing key; a stored empty text is returned as it is.
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    auto it = m_values.find(key);
    if (it != m_values.end() && it->second == value) {
        return;
    }
    m_values[key] = value;
    changed();
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return defaultValue;
    }
    // Accepting "1" and "0" lets a value stored by `setIntegerForKey` be read as a bool. Other
    // text, such as "yes", gives the default.
    if (it->second == "true" || it->second == "1") {
        return true;
    }
    if (it->second == "false" || it->second == "0") {
        return false;
    }
    return defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { setStringForKey(key, value ? "true" : "false"); }

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    // Going through double loses nothing: every float, the default included, survives the round
    // trip.
    return float(getDoubleForKey(key, double(defaultValue)));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    // Nine significant digits are enough to read back any float exactly: 0.1f is stored as
    // "0.100000001".
    setStringForKey(key, formatDouble(double(value), 9));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    auto it = m_values.find(key);
    double v = 0.0;
    if (it == m_values.end() || !parseReal(it->second, v)) {
        return defaultValue;
    }
    return v;
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    // Seventeen digits do the same for a double: 0.1 is stored as "0.10000000000000001".
    setStringForKey(key, formatDouble(value, 17));
}

void UserDefault::deleteValueForKey(const std::string& key) {
    // Deleting a key that is not there changes nothing and so writes nothing.
    if (m_values.erase(key) != 0) {
        changed();
    }
}

} // namespace engine
