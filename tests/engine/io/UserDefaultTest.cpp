/*
 * Checks that the settings store keeps its values in an XML file and copes with files it cannot
 * read. A test sets values, then calls restart(), which destroys the one instance and builds a new
 * one from the file, so what it reads back has been on disk. By default a setter writes the file
 * at once; with auto flush off, values wait for flush(). Pointers to the store from before a
 * restart are dead.
 */
#include "engine/UserDefault.h"

#include "IoTestSupport.h"
#include "engine/Log.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>

using engine::UserDefault;

namespace {

class UserDefaultTest : public iotest::IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        // Has to happen before a test first gets the store, whose file is expected under this
        // path. The separate folder lets a test take it away whole.
        engine::FileUtils::getInstance()->setWritablePath(dir() + "data");
        file = dir() + "data/UserDefault.xml";
    }
    // A new process: the store is built again from its file.
    UserDefault* restart() {
        // Destroying the store does not flush it, so values not yet written are lost here; the
        // auto-flush test relies on that.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    std::string file;
};

TEST_F(UserDefaultTest, ValuesSurviveARestart) {
    // Holds what XML would change unless escaped: markup characters, quotes, and a tab and a line
    // break, which attribute values otherwise turn into spaces.
    const std::string awkward = "a<b & \"c\" 'd' > \t tab\nnew line \xE6\xB3\xA1 ";
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getFilePath(), file);
    store->setIntegerForKey("num", 1234);
    // The lowest int, written as a subtraction because 2147483648 itself does not fit an int.
    store->setIntegerForKey("negative", -2147483647 - 1);
    store->setStringForKey("awkward", awkward);
    store->setStringForKey("blanks", "   ");
    store->setStringForKey("", "empty key");
    store->setBoolForKey("music", false);
    store->setBoolForKey("voice", true);
    // Neither 0.3f nor 0.1 is exact in binary, so the file needs enough digits to give back the
    // very same value; the checks compare exactly.
    store->setFloatForKey("volume", 0.3f);
    store->setDoubleForKey("precise", 0.1);

    store = restart();
    EXPECT_EQ(store->getIntegerForKey("num", 300), 1234);
    EXPECT_EQ(store->getIntegerForKey("negative"), -2147483647 - 1);
    EXPECT_EQ(store->getStringForKey("awkward"), awkward);
    EXPECT_EQ(store->getStringForKey("blanks"), "   ");
    EXPECT_EQ(store->getStringForKey(""), "empty key");
    EXPECT_FALSE(store->getBoolForKey("music", true));
    EXPECT_TRUE(store->getBoolForKey("voice", false));
    EXPECT_EQ(store->getFloatForKey("volume"), 0.3f);
    EXPECT_EQ(store->getDoubleForKey("precise"), 0.1);
}

TEST_F(UserDefaultTest, MissingOrUnreadableValuesGiveTheDefault) {
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("num", 300), 300);
    EXPECT_EQ(store->getStringForKey("none", "dflt"), "dflt");
    EXPECT_TRUE(store->getBoolForKey("none", true));
    store->setStringForKey("word", "twelve");
    // Larger than the highest int, 2147483647, so the default comes back and not a clamped number.
    store->setStringForKey("huge", "99999999999");
    EXPECT_EQ(store->getIntegerForKey("word", 7), 7);
    EXPECT_EQ(store->getIntegerForKey("huge", 7), 7);
    EXPECT_FALSE(store->getBoolForKey("word", false));
    EXPECT_EQ(store->getFloatForKey("word", 1.5f), 1.5f);
    EXPECT_EQ(store->getStringForKey("word"), "twelve");
    store->deleteValueForKey("word");
    EXPECT_FALSE(restart()->hasKey("word"));
}

TEST_F(UserDefaultTest, WithoutAutoFlushNothingIsWrittenUntilFlush) {
    UserDefault* store = UserDefault::getInstance();
    store->setAutoFlush(false);
    store->setIntegerForKey("num", 5);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(restart()->getIntegerForKey("num", 300), 300);

    store = UserDefault::getInstance();
    store->setAutoFlush(false);
    store->setIntegerForKey("num", 6);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(restart()->getIntegerForKey("num", 300), 6);
}

TEST_F(UserDefaultTest, ABrokenFileIsLoggedKeptAsBadAndReplacedOnlyByTheNextFlush) {
    const char* broken[] = {
        "<userDefault><entry key=\"num\" value=\"12\"/>",           // cut off mid-write
        "<somethingElse/>",                                          // not ours
        "<userDefault><entry value=\"12\"/></userDefault>",         // entry without key
    };
    for (const char* content : broken) {
        SCOPED_TRACE(content);
        std::filesystem::remove(file + ".bad");
        iotest::writeAll(file, content);
        engine::LogCapture log;
        UserDefault* store = restart();
        EXPECT_TRUE(log.contains("UserDefault: " + file + ": "));
        // The first file does hold a complete entry for num, 12, yet the default is expected:
        // nothing is taken from a file that fails to parse.
        EXPECT_EQ(store->getIntegerForKey("num", 300), 300);
        EXPECT_EQ(iotest::readAll(file), content); // reading alone never rewrites it

        store->setIntegerForKey("num", 40);
        EXPECT_EQ(iotest::readAll(file + ".bad"), content);
        EXPECT_EQ(restart()->getIntegerForKey("num", 300), 40);
    }
}

TEST_F(UserDefaultTest, WhatCannotBeReadSafelyStartsEmptyWithTheReasonAndIsSetAside) {
    std::string deep;
    // 50,000 tags of 13 characters make 650,000 bytes, which stays below the 1,048,576 that
    // XmlSource allows, so depth is the reason for the refusal and not size.
    for (int i = 0; i < 50000; ++i) deep += "<userDefault>";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [&] { std::filesystem::create_directories(file); }, "is a directory"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "is not a regular file"},
        {"50,000 nested elements", [&] { iotest::writeAll(file, deep); }, "nested too deeply"},
        {"cut short in a UTF-8 sequence",
         [&] { iotest::writeAll(file, "<userDefault><entry key=\"num\" value=\"12\xC3"); },
         "a UTF-8 sequence is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(file);
        std::filesystem::remove_all(file + ".bad");
        // An ASSERT inside make() leaves only that lambda, not the test. Opening a FIFO to read
        // can block while it has no writer, so the store has to look at the kind of file first.
        c.make();
        engine::LogCapture log;
        UserDefault* store = restart();
        EXPECT_TRUE(log.contains("UserDefault: " + file + ": " + c.reason)) << c.reason;
        EXPECT_EQ(store->getIntegerForKey("num", 300), 300);

        store->setIntegerForKey("num", 40);
        EXPECT_TRUE(std::filesystem::exists(file + ".bad"));
        EXPECT_EQ(restart()->getIntegerForKey("num", 300), 40);
    }
}

TEST_F(UserDefaultTest, AFailedFlushReportsIt) {
    UserDefault* store = UserDefault::getInstance();
    std::filesystem::remove_all(dir() + "data");
    engine::LogCapture log;
    // With auto flush on, the setter would already try to write; with it off, the failure comes
    // from flush() alone.
    store->setAutoFlush(false);
    store->setIntegerForKey("num", 1);
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(log.contains("FileUtils: cannot"));
}

} // namespace
