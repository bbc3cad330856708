#include "engine/XmlSource.h"

#include "IoTestSupport.h"
#include "TinyXmlDepth.h"

#include <tinyxml.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

using engine::XmlSource;

namespace {

std::string nested(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<a>";
    for (int i = 0; i < depth; ++i) xml += "</a>";
    return xml;
}

class XmlSourceTest : public iotest::IoTest {};

TEST_F(XmlSourceTest, RefusesWhatTinyXmlCannotReadSafely) {
    const std::string fifo = dir() + "fifo.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directories(dir() + "folder.xml");
    const std::string big = dir() + "big.xml";
    iotest::writeAll(big, "<a/>");
    std::filesystem::resize_file(big, XmlSource::kMaxSize + 1);
    struct Case {
        std::string what;
        std::string path;
        std::string content; // written to `path` when not empty
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", dir() + "folder.xml", "", "is a directory"},
        {"a FIFO (no writer: reading would wait for ever)", fifo, "", "is not a regular file"},
        {"a device", "/dev/zero", "", "is not a regular file"},
        {"too big", big, "", "more than 1048576"},
        {"UTF-8 lead byte at the end", dir() + "lead.xml", "<a>x</a>\n\xF0", "cut short at line 2"},
        {"lead byte swallowing markup", dir() + "swallow.xml", "<a>\xE2</a><b/>", "cut short at line 1"},
        {"byte-order mark inside", dir() + "bom.xml", "<a>\n\xEF\xBB\xBF</a>", "byte-order mark inside the text at line 2"},
        {"nested too deeply", dir() + "deep.xml", nested(XmlSource::kMaxDepth + 1),
         "nested too deeply (more than 64 elements) at line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.content.empty()) iotest::writeAll(c.path, c.content);
        XmlSource source;
        EXPECT_FALSE(source.loadFile(c.path));
        EXPECT_NE(source.error().find(c.reason), std::string::npos) << source.error();
        EXPECT_FALSE(source.isMissing());
        EXPECT_STREQ(source.text(), "");
    }
    XmlSource missing;
    EXPECT_FALSE(missing.loadFile(dir() + "none.xml"));
    EXPECT_TRUE(missing.isMissing());
    EXPECT_FALSE(missing.loadText(std::string(XmlSource::kMaxSize + 1, ' ')));
}

TEST_F(XmlSourceTest, AcceptedTextEndsInNulsAndUnixLineEnds) {
    iotest::writeAll(dir() + "ok.xml", "\xEF\xBB\xBF<a>\r\n<b>caf\xC3\xA9</b>\r</a>");
    XmlSource source;
    ASSERT_TRUE(source.loadFile(dir() + "ok.xml")) << source.error();
    EXPECT_STREQ(source.text(), "\xEF\xBB\xBF<a>\n<b>caf\xC3\xA9</b>\n</a>");
    const std::size_t length = std::strlen(source.text());
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(source.text()[length + i], '\0');
    EXPECT_EQ(source.depth(), 2);

    ASSERT_TRUE(source.loadText(nested(XmlSource::kMaxDepth))) << source.error();
    EXPECT_EQ(source.depth(), XmlSource::kMaxDepth);
    EXPECT_TRUE(source.error().empty());
}

TEST_F(XmlSourceTest, FindsTheNestingTinyXmlReaches) {
    // Constructs where a count that does not follow TinyXML's own rules would go wrong.
    const char* cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b/><b><c/></b></a>",
        "<a>&#x<b/><b/>x41;<c/></a>",                      // a character reference swallows everything to its ';'
        "<a>&#<b/>#65;<c/></a>",
        "<a>&#x41<b>;</b></a>",                            // not a reference after all: TinyXML gives up
        "<a x=\"&#x\"><b/>x41;\"><c/></a>",
        "<a x='</a><b>' y=\"/>\"><c/></a>",                // quoted markup is text
        "<a x=<b>y</a>",                                   // unquoted values take anything up to '>'
        "<?xml version=\"1>0\"?><a><b/></a>",              // '>' inside the version is no end of the declaration
        "<?xml foo=\"a><a><b><c/></b></a>\"?>",            // but inside any other word it is
        "<a><?xml version='1' foo=\"x><b><c/></b>\"?></a>",
        "<a><!-- <b><c> --><b/></a>",
        "<a><![CDATA[<b><c>]]><b/></a>",
        "<a><!DOCTYPE <b> ><c/></a>",                      // "<!" and "<?" read to the first '>'
        "<a><?pi <b> ?><c/></a>",
        "<a></a  ><b><c/></b>",
        "<\xC3\xA9><\xC3\xA9/></\xC3\xA9>",                // any byte from 127 up starts a name
        "<a><1 <b/></a>",                                  // '<' before a digit is no element
        "<a>text<b x='1' y = \"2\" /><b></b></a>",
    };
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        XmlSource source;
        ASSERT_TRUE(source.loadText(xml)) << source.error();
        TiXmlDocument doc;
        doc.Parse(xml, nullptr, TIXML_ENCODING_UTF8);
        const int depth = tinyXmlDepth(doc);
        // Where TinyXML gives up, it reads no deeper; the walk may count on.
        if (doc.Error()) {
            EXPECT_GE(source.depth(), depth);
        } else {
            EXPECT_EQ(source.depth(), depth);
        }
    }
}

} // namespace
