#include "UserData.h"

#include "GameGlobals.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kCreateTable = "CREATE TABLE T_UserData (id INTEGER PRIMERY KEY,coin INTEGER, gift INTEGER, "
                                 "ice INTEGER, wsheet INTEGER, ysheet INTEGER, sprite INTEGER)";
const char* const kTableExists =
    "SELECT COUNT(*) FROM sqlite_master WHERE TYPE = 'table' AND NAME ='T_UserData'";

std::string s_path;

sqlite3* openDatabase()
{
    sqlite3* db = nullptr;
    if (sqlite3_open(userDataPath(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

const char* errorText(char* message, sqlite3* db)
{
    return message ? message : sqlite3_errmsg(db);
}

// Leading decimal digits of a column's text; text without digits gives 0, values beyond int are clamped.
int decimalValue(const char* text)
{
    if (!text) return 0;
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

const char* userDataPath()
{
    s_path = engine::FileUtils::getInstance()->getWritablePath() + "UserData.db";
    return s_path.c_str();
}

int isExisted(void* flag, int columns, char** values, char** /*names*/)
{
    bool* exists = static_cast<bool*>(flag);
    if (!exists) return 0;
    *exists = !(columns > 0 && values && values[0] && values[0][0] == '0');
    return 0;
}

bool loadUserData()
{
    engine::log("initData");
    sqlite3* db = openDatabase();
    if (!db) return false;

    // A failed existence query leaves the flag unknown; reading an existing table is the branch that cannot
    // destroy anything, so it is the default.
    bool exists = true;
    char* message = nullptr;
    if (sqlite3_exec(db, kTableExists, isExisted, &exists, &message) != SQLITE_OK) {
        engine::log("check table error:%s", errorText(message, db));
        sqlite3_free(message);
        message = nullptr;
    }

    if (!exists) {
        char insert[255] = {0};
        std::snprintf(insert, sizeof(insert), "INSERT INTO T_UserData VALUES(%d, %d, %d, %d, %d, %d, %d)", 0,
                      g_iCoin, g_iProp_Gift, g_iProp_Ice, g_iProp_WSheet, g_iProp_YSheet, g_iProp_Sprite);
        if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, &message) != SQLITE_OK) {
            engine::log("create table error:%s", errorText(message, db));
            sqlite3_free(message);
            message = nullptr;
        }
        if (sqlite3_exec(db, insert, nullptr, nullptr, &message) != SQLITE_OK) {
            engine::log("insert data error:%s", errorText(message, db));
            sqlite3_free(message);
            message = nullptr;
        }
        sqlite3_close(db);
        return true;
    }

    char** table = nullptr;
    int rows = 0;
    int columns = 0;
    if (sqlite3_get_table(db, "SELECT * FROM T_UserData", &table, &rows, &columns, &message) != SQLITE_OK) {
        engine::log("select from table error: %s", errorText(message, db));
        sqlite3_free(message);
        sqlite3_close(db);
        return false;
    }

    g_iCoin = engine::UserDefault::getInstance()->getIntegerForKey("num", g_iCoin);
    if (rows >= 1) {
        // Columns are found by name: the header row comes first, the first data row after it.
        for (int c = 0; c < columns; ++c) {
            const std::string name = table[c] ? table[c] : "";
            const char* text = table[columns + c];
            const int value = decimalValue(text);
            if (name == "gift") g_iProp_Gift = value;
            else if (name == "ice") g_iProp_Ice = value;
            else if (name == "wsheet") g_iProp_WSheet = value;
            else if (name == "ysheet") g_iProp_YSheet = value;
            else if (name == "sprite") g_iProp_Sprite = value;
        }
    } else {
        engine::log("T_UserData holds no row, props keep their start values");
    }
    sqlite3_free_table(table);
    sqlite3_close(db);
    return true;
}

void saveUserData()
{
    sqlite3* db = openDatabase();
    if (!db) return;
    char update[255] = {0};
    std::snprintf(update, sizeof(update),
                  "UPDATE T_UserData SET coin = %d, gift = %d, ice = %d, wsheet = %d, ysheet = %d, sprite = %d "
                  "WHERE id = 0",
                  g_iCoin, g_iProp_Gift, g_iProp_Ice, g_iProp_WSheet, g_iProp_YSheet, g_iProp_Sprite);
    char* message = nullptr;
    if (sqlite3_exec(db, update, nullptr, nullptr, &message) != SQLITE_OK) {
        engine::log("update user data error:%s", errorText(message, db));
        sqlite3_free(message);
    }
    sqlite3_close(db);
}
