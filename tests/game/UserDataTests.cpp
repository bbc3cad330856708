#include "GameGlobals.h"
#include "TestSupport.h"
#include "UserData.h"

#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

using gametest::TempFolders;
using gametest::sqliteCli;

namespace {

const char* const kTable = "CREATE TABLE T_UserData (id INTEGER PRIMERY KEY,coin INTEGER, gift INTEGER, ice INTEGER, "
                           "wsheet INTEGER, ysheet INTEGER, sprite INTEGER)";

struct UserDataFixture : ::testing::Test {
    void SetUp() override { resetGameGlobals(); }
    void TearDown() override { resetGameGlobals(); }
    std::string db() const { return folders.writable() + "UserData.db"; }
    std::string row() const { return gametest::storedInventory(folders); }
    // A database as an older version of the game left it: the row, and its coins in "num" only.
    void writeOldDatabase(const std::string& values, int settingsCoins)
    {
        sqliteCli(db(), std::string(kTable) + "; INSERT INTO T_UserData VALUES(" + values + ")");
        engine::UserDefault::getInstance()->setIntegerForKey("num", settingsCoins);
    }
    static int settingsCoins() { return engine::UserDefault::getInstance()->getIntegerForKey("num", -1); }
    // A new process: globals at their start values, the settings store read back from its file.
    static void restart()
    {
        resetGameGlobals();
        engine::UserDefault::destroyInstance();
    }
    TempFolders folders;
};

} // namespace

TEST_F(UserDataFixture, FirstRunCreatesTheTableWithTheStartValues)
{
    engine::LogCapture log;
    EXPECT_TRUE(loadUserData());
    EXPECT_TRUE(log.contains("initData"));
    EXPECT_EQ(g_iCoin, 300);
    EXPECT_EQ(row(), "0|300|0|0|0|0|0\n");
    EXPECT_EQ(sqliteCli(db(), "SELECT sql FROM sqlite_master WHERE name='T_UserData'"), std::string(kTable) + "\n");
    EXPECT_EQ(settingsCoins(), 300);
}

TEST_F(UserDataFixture, EveryChangeIsStoredAtOnceAndTheNextRunReadsIt)
{
    ASSERT_TRUE(loadUserData());
    EXPECT_TRUE(changeInventory(-250, PROP_WSHEET, 2));
    EXPECT_TRUE(changeProp(PROP_ICE, 4));
    EXPECT_TRUE(changeCoins(1000));
    // Nothing leaves a count below 0, and nothing changes then.
    EXPECT_FALSE(changeInventory(-2000, PROP_GIFT, 1));
    EXPECT_FALSE(changeProp(PROP_SPRITE, -1));
    EXPECT_EQ(row(), "0|1050|0|4|2|0|0\n");
    EXPECT_EQ(settingsCoins(), 1050);

    restart();
    ASSERT_TRUE(loadUserData());
    EXPECT_EQ(g_iCoin, 1050);
    EXPECT_EQ(g_iProp_WSheet, 2);
    EXPECT_EQ(g_iProp_Ice, 4);
    EXPECT_EQ(g_iProp_Gift, 0);
}

TEST_F(UserDataFixture, TheDatabaseIsTheTruthAndAnOlderOneIsBroughtUpToDate)
{
    // An older version kept the coins in "num" only; the column was written at the last trip to the background.
    writeOldDatabase("0, 50, 1, 2, 3, 4, 5", 777);
    restart();
    engine::LogCapture log;
    ASSERT_TRUE(loadUserData());
    EXPECT_EQ(g_iCoin, 777);
    EXPECT_EQ(g_iProp_Gift, 1);
    EXPECT_EQ(g_iProp_Ice, 2);
    EXPECT_EQ(g_iProp_WSheet, 3);
    EXPECT_EQ(g_iProp_YSheet, 4);
    EXPECT_EQ(g_iProp_Sprite, 5);
    EXPECT_EQ(row(), "0|777|1|2|3|4|5\n");

    // A crash between the row and its mirror: the next start believes the row and puts "num" right.
    engine::UserDefault::getInstance()->setIntegerForKey("num", 5);
    restart();
    ASSERT_TRUE(loadUserData());
    EXPECT_EQ(g_iCoin, 777);
    EXPECT_EQ(settingsCoins(), 777);
    restart();
    engine::UserDefault::getInstance()->deleteValueForKey("num");
    ASSERT_TRUE(loadUserData());
    EXPECT_EQ(g_iCoin, 777);
}

TEST_F(UserDataFixture, OddTablesLoadWithoutHarm)
{
    // An empty table keeps the start props; a second row with id 0: the first one returned counts.
    sqliteCli(db(), kTable);
    engine::LogCapture log;
    ASSERT_TRUE(loadUserData());
    EXPECT_TRUE(log.contains("holds no row"));
    EXPECT_EQ(g_iProp_Gift, 0);
    EXPECT_EQ(row(), "0|300|0|0|0|0|0\n");
    sqliteCli(db(), "DELETE FROM T_UserData; INSERT INTO T_UserData VALUES(0, 1, 7, 0, 0, 0, 0); "
                    "INSERT INTO T_UserData VALUES(0, 1, 8, 0, 0, 0, 0)");
    ASSERT_TRUE(loadUserData());
    EXPECT_EQ(g_iProp_Gift, 7);
}

TEST_F(UserDataFixture, ALostDamagedOrTablelessDatabaseIsRebuiltFromWhatIsKnown)
{
    const std::string junk(4096, 'x');
    struct Case {
        const char* name;
        std::function<void(UserDataFixture&)> spoil;
        const char* logged;
        bool keptAside;
        const char* rebuiltRow;
    };
    const Case cases[] = {
        {"missing", [](UserDataFixture&) {}, "holds no inventory", false, "0|777|0|0|0|0|0\n"},
        {"no table", [](UserDataFixture& f) { sqliteCli(f.db(), "CREATE TABLE other (x INTEGER)"); },
         "holds no inventory", false, "0|777|0|0|0|0|0\n"},
        {"not a database", [&junk](UserDataFixture& f) { f.folders.writeWritableFile("UserData.db", junk); },
         "is damaged", true, "0|777|0|0|0|0|0\n"},
        {"damaged pages",
         [](UserDataFixture& f) {
             // A real database whose table pages are overwritten: the header still reads, the table does not.
             sqliteCli(f.db(), std::string(kTable) + "; INSERT INTO T_UserData VALUES(0, 5, 1, 1, 1, 1, 1); "
                                                     "CREATE TABLE pad (x TEXT); INSERT INTO pad VALUES(hex(randomblob(9000)))");
             std::string bytes = gametest::readFile(f.db());
             for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
             f.folders.writeWritableFile("UserData.db", bytes);
         },
         "is damaged", true, "0|777|0|0|0|0|0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(db());
        std::filesystem::remove(db() + ".bad");
        c.spoil(*this);
        const std::string spoiled = gametest::readFile(db());
        // The settings copy from the last run survived; it must not be written over with the start value.
        engine::UserDefault::getInstance()->setIntegerForKey("num", 777);
        restart();
        engine::LogCapture log;
        EXPECT_TRUE(loadUserData());
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(g_iCoin, 777);
        EXPECT_EQ(settingsCoins(), 777);
        EXPECT_EQ(row(), c.rebuiltRow);
        EXPECT_EQ(std::filesystem::exists(db() + ".bad"), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(gametest::readFile(db() + ".bad"), spoiled);
        }
    }
}

TEST_F(UserDataFixture, ABusyDatabaseIsWaitedFor)
{
    writeOldDatabase("0, 5, 6, 0, 0, 0, 0", 400);
    restart();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread holder([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    const bool loaded = loadUserData();
    holder.join();
    sqlite3_close(other);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(g_iProp_Gift, 6);
    EXPECT_EQ(g_iCoin, 400);
}

TEST_F(UserDataFixture, AnUnreadableDatabaseIsNeverWrittenOverAndCatchesUpLater)
{
    // The stored inventory: 500 coins and three ice props.
    sqliteCli(db(), std::string(kTable) + "; INSERT INTO T_UserData VALUES(0, 500, 0, 3, 0, 0, 0); PRAGMA user_version = 1");
    engine::UserDefault::getInstance()->setIntegerForKey("num", 500);
    std::filesystem::rename(db(), db() + ".away");
    std::filesystem::create_directory(db()); // in its place, something no database can be opened from
    restart();

    engine::LogCapture log;
    EXPECT_FALSE(loadUserData());
    EXPECT_TRUE(log.contains("cannot open"));
    EXPECT_EQ(g_iCoin, 500) << "the settings copy still tells the coins";
    // A pack bought meanwhile stays in memory; neither copy is written over.
    g_iCoin += 100;
    saveUserData();
    EXPECT_TRUE(log.contains("inventory not saved"));
    EXPECT_EQ(settingsCoins(), 500);

    std::filesystem::remove(db());
    std::filesystem::rename(db() + ".away", db());
    g_iProp_Gift += 1;
    saveUserData();
    EXPECT_EQ(row(), "0|600|1|3|0|0|0\n");
    EXPECT_EQ(g_iProp_Ice, 3);
    EXPECT_EQ(settingsCoins(), 600);
}

TEST(UserDataCallback, TableExistenceFlag)
{
    bool flag = true;
    char zero[] = "0";
    char one[] = "1";
    char* values[] = {zero};
    EXPECT_EQ(isExisted(&flag, 1, values, nullptr), 0);
    EXPECT_FALSE(flag);
    values[0] = one;
    isExisted(&flag, 1, values, nullptr);
    EXPECT_TRUE(flag);
}
