/*
 * Holds PlistReader against Python's plistlib and against a table of broken inputs, and checks the
 * Base64 decoder on its own. For the comparison, dump turns a Value tree into one line of typed
 * text, plistlibDump gets the same form from a script, and the two strings must be equal. The
 * other tests look at single values, at the log line a failure leaves, and at the empty result a
 * caller gets in place of an exception.
 */
#include "engine/PlistReader.h"

#include "IoTestSupport.h"
#include "engine/Log.h"

#include <tinyxml.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

using engine::PlistReader;
using engine::Value;

namespace {

// Each byte is taken as unsigned char, because a negative char would be widened to an int that
// %02x prints as ffffffff. The buffer holds two digits and the closing zero; "Az" becomes 417a.
std::string hex(const std::string& bytes) {
    std::string out;
    char buffer[3];
    for (const unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x", c);
        out += buffer;
    }
    return out;
}

// The same typed form as plist_dump.py prints for plistlib's reading.
std::string dump(const Value& v) {
    switch (v.getType()) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return v.asBool() ? "t" : "f";
    case Value::Type::Int: return "i" + std::to_string(v.asInt64());
    // The raw bits go into the dump, so two doubles match only if they are identical, with no
    // rounding through decimal text. 1.0 gives r3ff0000000000000.
    case Value::Type::Double: {
        const double d = v.asDouble();
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "r%016" PRIx64, bits);
        return buffer;
    }
    // Hex keeps commas, colons and brackets inside a text from being taken for the marks of the
    // dump.
    case Value::Type::String: return "s" + hex(v.asString());
    case Value::Type::Data: return "d" + hex(std::string(v.asData().begin(), v.asData().end()));
    case Value::Type::Date: return "D" + v.asString();
    case Value::Type::Array: {
        std::string out = "[";
        for (const Value& item : v.asValueVector()) {
            // Being longer than the opening bracket means an item is already there, since no item
            // dumps to an empty string: 1 and 2 give [i1,i2].
            out += (out.size() > 1 ? "," : "") + dump(item);
        }
        return out + "]";
    }
    case Value::Type::Dict: {
        std::string out = "{";
        // Walking getKeyOrder and not the map puts the order of the keys into the dump as well.
        for (const std::string& key : v.getKeyOrder()) {
            out += (out.size() > 1 ? "," : "") + hex(key) + ":" + dump(v.asValueMap().at(key));
        }
        return out + "}";
    }
    }
    return "?";
}

// Runs the script through the shell and returns what it prints. The script and the file are set in
// single quotes, so neither path may contain one. An empty string stands for failure and cannot be
// confused with a reading, because the dump of a value has at least one character.
std::string plistlibDump(const std::string& path) {
    const std::string command = std::string(PYTHON3_EXECUTABLE) + " '" + PLIST_DUMP_SCRIPT + "' '" + path + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return std::string();
    }
    std::string out;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, got);
    }
    // pclose waits for the command and gives its status. Anything but 0 discards the output, so a
    // script that stopped halfway is not compared.
    return ::pclose(pipe) == 0 ? out : std::string();
}

class PlistReaderTest : public iotest::IoTest {};

TEST_F(PlistReaderTest, ReadsEveryTypeAsPlistlibDoes) {
    if (std::strlen(PYTHON3_EXECUTABLE) == 0) {
        GTEST_SKIP() << "no python3 found at configure time";
    }
    const std::string path = iotest::fixture("plist/all_types.plist");
    const std::string expected = plistlibDump(path);
    ASSERT_FALSE(expected.empty()) << "plistlib could not read the fixture";
    engine::LogCapture log;
    EXPECT_EQ(dump(PlistReader::readFile(path)), expected);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PlistReaderTest, KeepsWhatTheGameReadsFromACatalogue) {
    const Value root = PlistReader::readFile(iotest::fixture("plist/all_types.plist"));
    const engine::ValueMap& map = root.asValueMap();
    EXPECT_EQ(map.at("entities").asString(), "Tom & Jerry <3 > \"cheese\" 'now' \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80");
    // Blanks at both ends and the tab are content here; a parser that folds whitespace would lose
    // them.
    EXPECT_EQ(map.at("spaces").asString(), "  padded\twith tab  ");
    const auto& items = map.at("nested").asValueMap().at("list of dicts").asValueVector();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].asValueMap().at("price").asFloat(), 99.5f);
    // alpha is a key of the same root, so an alphabetical order would not put zeta first.
    EXPECT_EQ(root.getKeyOrder().front(), "zeta");
}

TEST_F(PlistReaderTest, ResolvesNamesThroughFileUtilsAndLeavesTheWhitespaceSettingAlone) {
    engine::FileUtils::getInstance()->setPackageRoot(IO_FIXTURES);
    // The level and progress loaders parse with TinyXML's default of folded blanks.
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    EXPECT_EQ(PlistReader::readValueMap("plist/all_types.plist").at("alpha").asInt(), 1);
    // The setting is static in TiXmlBase and so shared by the whole process; a changed value left
    // behind would alter how other documents are parsed.
    EXPECT_EQ(TiXmlBase::IsWhiteSpaceCondensed(), condensed);
}

// A broken input: what names the case in a failure, and reason is a piece of text its log line has
// to contain.
struct Broken {
    const char* what;
    const char* xml;
    const char* reason;
};

TEST_F(PlistReaderTest, BrokenPlistsLogTheirReasonAndGiveNull) {
    // Two of the limits: 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds,
    // and the byte C3 opens a two-byte UTF-8 sequence whose second byte never comes.
    const Broken cases[] = {
        {"unclosed element", "<plist><dict><key>a</key><string>x</dict></plist>", "broken.plist: "},
        {"not XML at all", "just words", "broken.plist: "},
        {"empty plist", "<plist version=\"1.0\"></plist>", "empty plist"},
        {"two roots in plist", "<plist><string>a</string><string>b</string></plist>", "more than one value"},
        {"unknown element", "<plist><dict><key>a</key><number>1</number></dict></plist>", "unknown element <number>"},
        {"value without key", "<plist><dict><string>x</string></dict></plist>", "where a <key> was expected"},
        {"key without value", "<plist><dict><key>lonely</key></dict></plist>", "key \"lonely\" has no value"},
        {"bad integer", "<plist><array><integer>12abc</integer></array></plist>", "bad integer \"12abc\""},
        {"integer too big", "<plist><integer>9223372036854775808</integer></plist>", "bad integer"},
        {"empty integer", "<plist><integer/></plist>", "bad integer"},
        {"bad real", "<plist><real>one</real></plist>", "bad real"},
        {"bad base64", "<plist><data>AA*=</data></plist>", "bad base64 data"},
        {"cut short in a UTF-8 sequence", "<plist><string>caf\xC3", "a UTF-8 sequence is cut short at line 1"},
        {"broken deep inside", "<plist><array><array><dict><key>k</key><integer>x</integer></dict></array></array></plist>",
         "line 1: bad integer"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        EXPECT_TRUE(PlistReader::readString(c.xml, "broken.plist").isNull());
        // This is an ASSERT because the next check reads the first line. The count of 1 also rules
        // out further messages from the outer elements while an error deep inside passes up.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].rfind("plist: broken.plist: ", 0), 0u) << log.lines()[0];
        EXPECT_TRUE(log.contains(c.reason)) << log.lines()[0];
    }
}

TEST_F(PlistReaderTest, MissingOrEmptyFilesAndWrongRootsGiveEmptyResults) {
    engine::LogCapture log;
    EXPECT_TRUE(PlistReader::readFile("no/such.plist").isNull());
    EXPECT_TRUE(log.contains("plist: no/such.plist: file not found"));

    iotest::writeAll(dir() + "empty.plist", "");
    EXPECT_TRUE(PlistReader::readFile(dir() + "empty.plist").isNull());

    iotest::writeAll(dir() + "array.plist", "<plist><array><integer>1</integer></array></plist>");
    log.clear();
    // The array itself parses well, so only the kind of the root is refused; readValueVector takes
    // the same file and finds its one item.
    EXPECT_TRUE(PlistReader::readValueMap(dir() + "array.plist").empty());
    EXPECT_TRUE(log.contains("the root is no dictionary"));
    EXPECT_EQ(PlistReader::readValueVector(dir() + "array.plist").size(), 1u);
}

TEST_F(PlistReaderTest, DeepNestingIsRefusedNotRecursedForever) {
    std::string xml = "<plist>";
    for (int i = 0; i < 50000; ++i) xml += "<array>";
    // Each array is closed again, so the text is well formed and its depth alone is the reason to
    // refuse it.
    for (int i = 0; i < 50000; ++i) xml += "</array>";
    xml += "</plist>";
    engine::LogCapture log;
    EXPECT_TRUE(PlistReader::readString(xml, "deep.plist").isNull());
    EXPECT_TRUE(log.contains("nested too deeply"));
}

TEST(Base64, DecodesWithOrWithoutPaddingAndRejectsJunk) {
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    };
    // Blanks and line breaks are skipped, and padding may be missing. QQ== gives A: Q stands for
    // 16, and 16 * 4 plus the top two bits of the second 16, which are 1, make 65. A single Q
    // carries 6 bits, too few for a byte, and text after the padding is an error.
    const Case cases[] = {
        {"", true, ""},
        {"SGVsbG8=", true, "Hello"},
        {"SGVsbG8", true, "Hello"},
        {"SGVs\n bG8=\t", true, "Hello"},
        {"AP8=", true, std::string("\x00\xff", 2)},
        {"QQ==", true, "A"},
        {"Q", false, ""},
        {"SGV$", false, ""},
        {"QQ==QQ==", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::uint8_t> out;
        EXPECT_EQ(engine::base64Decode(c.text, out), c.ok);
        // After a refusal the content of out is left open, so it is compared only for good input.
        if (c.ok) {
            EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes);
        }
    }
}

} // namespace
