#include "GameGlobals.h"
#include "TestSupport.h"
#include "UserData.h"

#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using gametest::TempFolders;

namespace {

// Runs the sqlite3 command-line tool on the database and returns what it prints.
std::string sqliteCli(const std::string& db, const std::string& sql)
{
    const std::string command = "sqlite3 '" + db + "' \"" + sql + "\" 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "<no sqlite3>";
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe)) out += buffer;
    pclose(pipe);
    return out;
}

struct UserDataFixture : ::testing::Test {
    void SetUp() override { resetGameGlobals(); }
    void TearDown() override { resetGameGlobals(); }
    std::string db() const { return folders.writable() + "UserData.db"; }
    TempFolders folders;
};

} // namespace

TEST_F(UserDataFixture, FirstRunCreatesTheTableWithTheStartValues)
{
    engine::LogCapture log;
    EXPECT_TRUE(loadUserData());
    EXPECT_TRUE(log.contains("initData"));
    EXPECT_EQ(g_iCoin, 300);
    EXPECT_EQ(sqliteCli(db(), "SELECT * FROM T_UserData"), "0|300|0|0|0|0|0\n");
    EXPECT_EQ(sqliteCli(db(), "SELECT sql FROM sqlite_master WHERE name='T_UserData'"),
              "CREATE TABLE T_UserData (id INTEGER PRIMERY KEY,coin INTEGER, gift INTEGER, ice INTEGER, "
              "wsheet INTEGER, ysheet INTEGER, sprite INTEGER)\n");
}

TEST_F(UserDataFixture, SecondRunReadsPropsFromTheTableAndCoinsFromTheSettings)
{
    ASSERT_TRUE(loadUserData());
    g_iProp_Gift = 1;
    g_iProp_WSheet = 2;
    g_iProp_YSheet = 3;
    g_iProp_Ice = 4;
    g_iProp_Sprite = 5;
    g_iCoin = 123;
    engine::UserDefault::getInstance()->setIntegerForKey("num", 77);
    saveUserData();
    saveUserData(); // a second trip to the background changes nothing
    EXPECT_EQ(sqliteCli(db(), "SELECT * FROM T_UserData"), "0|123|1|4|2|3|5\n");

    // New process: globals at their start values, settings store reloaded from its file.
    resetGameGlobals();
    engine::UserDefault::destroyInstance();
    ASSERT_TRUE(loadUserData());
    EXPECT_EQ(g_iCoin, 77); // the settings copy wins over the column
    EXPECT_EQ(g_iProp_Gift, 1);
    EXPECT_EQ(g_iProp_WSheet, 2);
    EXPECT_EQ(g_iProp_YSheet, 3);
    EXPECT_EQ(g_iProp_Ice, 4);
    EXPECT_EQ(g_iProp_Sprite, 5);
}

TEST_F(UserDataFixture, MissingSettingsKeyKeepsTheStartCoins)
{
    ASSERT_TRUE(loadUserData());
    g_iCoin = 999;
    saveUserData();
    resetGameGlobals();
    ASSERT_TRUE(loadUserData());
    EXPECT_EQ(g_iCoin, 300);
}

TEST_F(UserDataFixture, OddTablesLoadWithoutHarm)
{
    // A second row with id 0: the first one returned counts. An empty table keeps the start values.
    sqliteCli(db(), "CREATE TABLE T_UserData (id INTEGER PRIMERY KEY,coin INTEGER, gift INTEGER, ice INTEGER, "
                    "wsheet INTEGER, ysheet INTEGER, sprite INTEGER)");
    engine::LogCapture log;
    ASSERT_TRUE(loadUserData());
    EXPECT_TRUE(log.contains("holds no row"));
    EXPECT_EQ(g_iProp_Gift, 0);
    sqliteCli(db(), "INSERT INTO T_UserData VALUES(0, 1, 7, 0, 0, 0, 0); "
                    "INSERT INTO T_UserData VALUES(0, 1, 8, 0, 0, 0, 0)");
    ASSERT_TRUE(loadUserData());
    EXPECT_EQ(g_iProp_Gift, 7);
}

TEST_F(UserDataFixture, BrokenDatabaseIsReportedAndNotOverwritten)
{
    const std::string junk(4096, 'x');
    folders.writeWritableFile("UserData.db", junk);
    engine::LogCapture log;
    EXPECT_FALSE(loadUserData());
    EXPECT_TRUE(log.contains("select from table error: "));
    EXPECT_EQ(g_iCoin, 300);
    g_iProp_Ice = 3;
    saveUserData();
    EXPECT_TRUE(log.contains("update user data error:"));
    EXPECT_EQ(gametest::readFile(db()), junk);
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
