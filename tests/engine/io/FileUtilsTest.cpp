/*
 * Checks how names become full paths and how files are read, written, moved and cleaned up, on
 * real folders made for each test. The fixture builds a package root with an hd folder inside it
 * and a separate folder outside, then hands them to FileUtils as package root and search paths;
 * the lookup tests depend on that layout. A failure is judged by the returned value and often by
 * the log as well, because some calls report a miss and others have to stay silent.
 */
#include "engine/FileUtils.h"

#include "IoTestSupport.h"
#include "engine/Log.h"

#include <filesystem>

using engine::FileUtils;

namespace {

class FileUtilsTest : public iotest::IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        std::filesystem::create_directories(dir() + "pkg/hd/source");
        std::filesystem::create_directories(dir() + "pkg/source");
        std::filesystem::create_directories(dir() + "extra");
        // a.png exists under both hd and the root, so the path returned tells which place was
        // searched first; b.png and c.txt exist once each.
        iotest::writeAll(dir() + "pkg/hd/source/a.png", "hd");
        iotest::writeAll(dir() + "pkg/source/a.png", "root");
        iotest::writeAll(dir() + "pkg/source/b.png", "root b");
        iotest::writeAll(dir() + "extra/c.txt", "extra c");
        files = FileUtils::getInstance();
        files->setPackageRoot(dir() + "pkg");
        // The first entry is relative and counts from the package root, the second is absolute and
        // is taken as it stands. They are searched in this order, before the root itself.
        files->setSearchPaths({"hd", dir() + "extra"});
    }
    FileUtils* files = nullptr;
};

TEST_F(FileUtilsTest, ResolvesThroughSearchPathsThenThePackageRoot) {
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"source/a.png", dir() + "pkg/hd/source/a.png"},   // relative search path inside the root, first wins
        {"source/b.png", dir() + "pkg/source/b.png"},      // only in the root
        {"c.txt", dir() + "extra/c.txt"},                  // absolute search path
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected);
        EXPECT_TRUE(files->isFileExist(c.name));
    }
    const std::string absolute = dir() + "pkg/source/b.png";
    // An absolute name needs no search and comes back unchanged.
    EXPECT_EQ(files->fullPathForFilename(absolute), absolute);
    EXPECT_TRUE(log.lines().empty());

    files->addSearchPath(dir() + "pkg/source", true);
    // Both copies of a.png sit in a source folder, so none of the earlier places answers to the
    // bare name; only the added path can.
    EXPECT_EQ(files->fullPathForFilename("a.png"), dir() + "pkg/source/a.png");
}

TEST_F(FileUtilsTest, MissingFilesAndFoldersAreAnEmptyPathAndOneLogLine) {
    engine::LogCapture log;
    EXPECT_EQ(files->fullPathForFilename("source/none.png"), "");
    EXPECT_TRUE(log.contains("FileUtils: \"source/none.png\" not found"));
    EXPECT_EQ(files->fullPathForFilename(""), "");
    EXPECT_EQ(files->fullPathForFilename("source"), ""); // a folder is no file
    log.clear();
    // These two calls only ask whether a file is there, so a miss leaves the log empty, where
    // fullPathForFilename writes a line.
    EXPECT_FALSE(files->isFileExist("source/none.png"));
    EXPECT_EQ(files->findFullPath("source/none.png"), "");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(files->getStringFromFile("source/none.png"), "");
    EXPECT_TRUE(files->getDataFromFile(dir() + "none").empty());
}

TEST_F(FileUtilsTest, ReadsWholeFilesIncludingZeroBytes) {
    // The length is given because a string built from the literal alone would end at the zero byte
    // after the a.
    const std::string binary("a\0b\xff", 4);
    iotest::writeAll(dir() + "pkg/bin.dat", binary);
    EXPECT_EQ(files->getStringFromFile("bin.dat"), binary);
    EXPECT_EQ(files->getDataFromFile("bin.dat"), (std::vector<std::uint8_t>{'a', 0, 'b', 0xff}));
}

TEST_F(FileUtilsTest, WritableFolderIsCreatedAndEndsInASlash) {
    files->setWritablePath(dir() + "data/deep/er");
    EXPECT_EQ(files->getWritablePath(), dir() + "data/deep/er/");
    EXPECT_TRUE(files->isDirectoryExist(dir() + "data/deep/er"));
    // A path that already ends in a slash gets no second one, so a file name can be appended in
    // either case.
    files->setWritablePath(dir() + "data/");
    EXPECT_EQ(files->getWritablePath(), dir() + "data/");
}

TEST_F(FileUtilsTest, WritesReplaceTheFileAtomicallyAndLeaveNoTemporaries) {
    const std::string path = dir() + "out/progress.xml";
    ASSERT_TRUE(files->createDirectory(dir() + "out"));
    ASSERT_TRUE(files->writeStringToFile("old content that is longer", path));
    // The second text is shorter than the first, so any rest of the old content would show in the
    // comparison.
    ASSERT_TRUE(files->writeStringToFile("new", path));
    EXPECT_EQ(iotest::readAll(path), "new");
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir() + "out")) {
        (void)e;
        ++entries;
    }
    // Only progress.xml may remain; a temporary left by either write would raise the count.
    EXPECT_EQ(entries, 1);
    ASSERT_TRUE(files->writeDataToFile({1, 0, 2}, path));
    EXPECT_EQ(iotest::readAll(path), std::string("\x01\x00\x02", 3));
}

TEST_F(FileUtilsTest, FailedWritesLogAndKeepTheOldFile) {
    engine::LogCapture log;
    // A write does not create missing folders, so this one fails at its first step, making the
    // temporary.
    EXPECT_FALSE(files->writeStringToFile("x", dir() + "no/such/folder/file.txt"));
    EXPECT_TRUE(log.contains("FileUtils: cannot save \"" + dir() + "no/such/folder/file.txt\": no temporary file"));
    EXPECT_FALSE(files->writeStringToFile("x", ""));

    // Renaming over a folder fails after the temporary was written: the temporary must go away again.
    std::filesystem::create_directories(dir() + "target/inner");
    EXPECT_FALSE(files->writeStringToFile("x", dir() + "target"));
    EXPECT_TRUE(log.contains("rename failed (Is a directory); the old file is kept"));
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir())) {
        // rfind with position 0 matches at the start only, so this counts names that begin with
        // "target.tmp" and not the folder "target" itself.
        entries += e.path().filename().string().rfind("target.tmp", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(entries, 0);
}

TEST_F(FileUtilsTest, StaleTemporariesOfKilledSavesAreRemoved) {
    // A leftover has a name, then .tmp, then either nothing or exactly six characters, as in
    // UserDefault.xml.tmpAb12Cd.
    const char* stale[] = {"UserDefault.xml.tmpAb12Cd", "levelConfig.xml.tmpZZZZZZ", "storyConfig.xml.tmp"};
    // Near misses that must survive: four characters after .tmp in notes.tmpfile, seven in
    // a.tmp1234567, and no name in front of it in .tmpAbCdEf.
    const char* kept[] = {"UserDefault.xml", "notes.tmpfile", "a.tmp1234567", ".tmpAbCdEf", "UserData.db-journal"};
    for (const char* name : stale) iotest::writeAll(dir() + name, "half");
    for (const char* name : kept) iotest::writeAll(dir() + name, "keep");
    // The name fits the pattern, but folders are not removed, so it does not add to the count of 3
    // either.
    std::filesystem::create_directories(dir() + "folder.tmpAbCdEf");
    engine::LogCapture log;
    EXPECT_EQ(files->removeStaleTemporaryFiles(dir()), 3);
    for (const char* name : stale) EXPECT_FALSE(std::filesystem::exists(dir() + name)) << name;
    for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(dir() + name)) << name;
    EXPECT_TRUE(std::filesystem::exists(dir() + "folder.tmpAbCdEf"));
    EXPECT_TRUE(log.contains("FileUtils: removed \"" + dir() + "storyConfig.xml.tmp\", left by a save that did not finish"));
    EXPECT_EQ(files->removeStaleTemporaryFiles(dir() + "missing/"), 0);
}

TEST_F(FileUtilsTest, RemoveRenameAndDirectoryOf) {
    const std::string path = dir() + "gone.txt";
    iotest::writeAll(path, "x");
    EXPECT_TRUE(files->removeFile(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(files->removeFile(path)); // already gone is fine

    iotest::writeAll(dir() + "from", "moved");
    EXPECT_TRUE(files->renameFile(dir() + "from", dir() + "to"));
    EXPECT_EQ(iotest::readAll(dir() + "to"), "moved");

    // The closing slash is kept, so the name of a neighbouring file can be appended directly. A
    // name without a slash gives an empty string, which works as a prefix just as well.
    EXPECT_EQ(FileUtils::directoryOf("game/game.plist"), "game/");
    EXPECT_EQ(FileUtils::directoryOf("game.plist"), "");
    EXPECT_EQ(FileUtils::directoryOf("/a/b/c.png"), "/a/b/");
}

} // namespace
