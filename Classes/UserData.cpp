#include "UserData.h"

#include "GameGlobals.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// SQLite keeps this as "CREATE TABLE T_UserData (...)", the statement every database on a device was made with;
// "PRIMERY" is part of it (the id column is an ordinary integer).
const char* const kCreateTable = "CREATE TABLE IF NOT EXISTS T_UserData (id INTEGER PRIMERY KEY,coin INTEGER, "
                                 "gift INTEGER, ice INTEGER, wsheet INTEGER, ysheet INTEGER, sprite INTEGER)";
const char* const kTableExists =
    "SELECT COUNT(*) FROM sqlite_master WHERE TYPE = 'table' AND NAME ='T_UserData'";
const char* const kCoinKey = "num";
// Another connection may hold the file for a moment (a backup, a second window): wait for it this long.
const int kBusyTimeoutMs = 3000;
// Databases written by this version keep the coin count in the row; older ones kept it in "num" alone.
const int kCoinsInDatabase = 1;

// The six counters, in the columns' order.
struct Inventory {
    int coin;
    int gift;
    int ice;
    int wsheet;
    int ysheet;
    int sprite;
};

const Inventory kStartInventory = {300, 0, 0, 0, 0, 0};

// What a read of the database found.
enum class Stored { Row, NoRow, NoTable, Damaged, Unreadable };

std::string s_path;
// The stored inventory has been read this run; until then nothing is written over it.
bool s_bKnown = false;
// The counters the run started from while the database could not be read; a later read adds what changed since.
Inventory s_unknownBase = kStartInventory;

Inventory fromGlobals()
{
    return {g_iCoin, g_iProp_Gift, g_iProp_Ice, g_iProp_WSheet, g_iProp_YSheet, g_iProp_Sprite};
}

void toGlobals(const Inventory& v)
{
    g_iCoin = v.coin;
    g_iProp_Gift = v.gift;
    g_iProp_Ice = v.ice;
    g_iProp_WSheet = v.wsheet;
    g_iProp_YSheet = v.ysheet;
    g_iProp_Sprite = v.sprite;
}

int clampCount(long long v) { return static_cast<int>(std::max(0LL, std::min<long long>(v, INT_MAX))); }

// `stored` plus what the run changed since `base`.
Inventory merged(const Inventory& stored, const Inventory& now, const Inventory& base)
{
    auto add = [](int s, int n, int b) { return clampCount(static_cast<long long>(s) + n - b); };
    return {add(stored.coin, now.coin, base.coin),       add(stored.gift, now.gift, base.gift),
            add(stored.ice, now.ice, base.ice),          add(stored.wsheet, now.wsheet, base.wsheet),
            add(stored.ysheet, now.ysheet, base.ysheet), add(stored.sprite, now.sprite, base.sprite)};
}

// Leading decimal digits of a column's text; text without digits gives 0, values beyond int are clamped.
int decimalValue(const char* text)
{
    if (!text) return 0;
    const long long v = std::strtoll(text, nullptr, 10);
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(v, INT_MAX)));
}

bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

sqlite3* openDatabase()
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(userDataPath(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        engine::log("cannot open %s: %s", userDataPath(), db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

// Runs `sql`; on failure logs `format` with the database's message and returns the error code.
int run(sqlite3* db, const std::string& sql, const char* format, int (*callback)(void*, int, char**, char**) = nullptr,
        void* data = nullptr)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), callback, data, &message);
    if (rc != SQLITE_OK) engine::log(format, message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return rc;
}

int firstInt(void* out, int columns, char** values, char**)
{
    if (columns > 0 && values && values[0]) *static_cast<int*>(out) = decimalValue(values[0]);
    return 0;
}

int firstText(void* out, int columns, char** values, char**)
{
    if (columns > 0 && values && values[0]) *static_cast<std::string*>(out) = values[0];
    return 0;
}

// Writes `v` as the row with id 0 in one transaction, making the table when it is gone. Every statement holds
// only the program's own integers.
bool storeRow(sqlite3* db, const Inventory& v, const char* errorFormat)
{
    char sql[1024];
    std::snprintf(sql, sizeof(sql),
                  "BEGIN IMMEDIATE; %s; "
                  "UPDATE T_UserData SET coin = %d, gift = %d, ice = %d, wsheet = %d, ysheet = %d, sprite = %d "
                  "WHERE id = 0; "
                  "INSERT INTO T_UserData SELECT 0, %d, %d, %d, %d, %d, %d "
                  "WHERE NOT EXISTS (SELECT 1 FROM T_UserData WHERE id = 0); "
                  "PRAGMA user_version = %d; COMMIT",
                  kCreateTable, v.coin, v.gift, v.ice,
                  v.wsheet, v.ysheet, v.sprite, v.coin, v.gift, v.ice, v.wsheet, v.ysheet, v.sprite,
                  kCoinsInDatabase);
    if (run(db, sql, errorFormat) == SQLITE_OK) return true;
    // SQLite's own words ("disk I/O error") hide the reason: a full disk should say so.
    const int error = (sqlite3_errcode(db) & 0xff) == SQLITE_FULL ? ENOSPC : sqlite3_system_errno(db);
    engine::log("inventory not saved in %s: %s; the stored copy is kept and the change written at the next save",
                userDataPath(), error ? std::strerror(error) : sqlite3_errmsg(db));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Reads the row, its format and the file's health. `row` is filled (and `rowRead` set) whenever the row could be
// read, even from a file found damaged afterwards.
Stored readStored(sqlite3* db, Inventory& row, bool& rowRead, int& version, std::string& problem)
{
    bool exists = false;
    int rc = run(db, kTableExists, "check table error:%s", isExisted, &exists);
    if (rc != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
        return isDamage(rc) ? Stored::Damaged : Stored::Unreadable;
    }
    if (!exists) return Stored::NoTable;

    char** table = nullptr;
    int rows = 0;
    int columns = 0;
    char* message = nullptr;
    rc = sqlite3_get_table(db, "SELECT * FROM T_UserData", &table, &rows, &columns, &message);
    if (rc != SQLITE_OK) {
        problem = message ? message : sqlite3_errmsg(db);
        engine::log("select from table error: %s", problem.c_str());
        sqlite3_free(message);
        return isDamage(rc) ? Stored::Damaged : Stored::Unreadable;
    }
    // Columns are found by name: the header row comes first, the first data row after it.
    for (int c = 0; rows >= 1 && c < columns; ++c) {
        const std::string name = table[c] ? table[c] : "";
        const int value = decimalValue(table[columns + c]);
        if (name == "coin") row.coin = value;
        else if (name == "gift") row.gift = value;
        else if (name == "ice") row.ice = value;
        else if (name == "wsheet") row.wsheet = value;
        else if (name == "ysheet") row.ysheet = value;
        else if (name == "sprite") row.sprite = value;
    }
    sqlite3_free_table(table);
    rowRead = rows >= 1;

    std::string health;
    rc = run(db, "PRAGMA quick_check", "check database error:%s", firstText, &health);
    if (rc != SQLITE_OK || health != "ok") {
        problem = rc != SQLITE_OK ? sqlite3_errmsg(db) : health;
        return Stored::Damaged;
    }
    run(db, "PRAGMA user_version", "check database error:%s", firstInt, &version);
    return rowRead ? Stored::Row : Stored::NoRow;
}

// Moves the damaged database (and a journal of its own) out of the way; false when it stays where it is.
bool setAside(const std::string& problem)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = userDataPath();
    if (!files->renameFile(path, path + ".bad")) return false;
    if (files->isFileExist(path + "-journal")) files->renameFile(path + "-journal", path + ".bad-journal");
    engine::log("%s is damaged (%s): kept as %s.bad, the inventory is rebuilt from what is still known", path.c_str(),
                problem.c_str(), path.c_str());
    return true;
}

// The stored inventory, setting up, bringing up to date or rebuilding the database as needed. False when the
// database cannot be read: then nothing was written.
bool readInventory(Inventory& out)
{
    sqlite3* db = openDatabase();
    if (!db) return false;
    Inventory row = kStartInventory;
    bool rowRead = false;
    int version = 0;
    std::string problem;
    const Stored found = readStored(db, row, rowRead, version, problem);
    if (found == Stored::Unreadable) {
        engine::log("%s cannot be read now (%s): the inventory is not written over", userDataPath(), problem.c_str());
        sqlite3_close(db);
        return false;
    }
    if (found == Stored::Damaged) {
        sqlite3_close(db);
        if (!setAside(problem) || !(db = openDatabase())) return false;
    }

    engine::UserDefault* settings = engine::UserDefault::getInstance();
    const bool coinCopy = settings->hasKey(kCoinKey);
    out = row;
    if (found == Stored::Row && version >= kCoinsInDatabase) {
        sqlite3_close(db);
        return true;
    }
    // Older databases left the coins to "num"; a lost or damaged one has only "num" to go by.
    out.coin = settings->getIntegerForKey(kCoinKey, row.coin);
    if (found == Stored::Row) {
        engine::log("%s kept its coins in the settings only: the row takes them now", userDataPath());
    } else if (found == Stored::NoRow) {
        engine::log("T_UserData holds no row: set up with %d coins and no props", out.coin);
    } else if (found == Stored::Damaged) {
        const char* coinsFrom = coinCopy ? "the settings copy" : rowRead ? "the damaged row" : "the start";
        engine::log("rebuilt inventory: %d coins from %s, props %s", out.coin, coinsFrom,
                    rowRead ? "from the damaged row" : "lost");
    } else if (coinCopy) {
        engine::log("%s holds no inventory: set up with the coins of the settings copy (%d) and no props",
                    userDataPath(), out.coin);
    }
    storeRow(db, out, found == Stored::NoTable ? "create table error:%s" : "update user data error:%s");
    sqlite3_close(db);
    return true;
}

// "num" follows the stored coin count.
void mirrorCoins()
{
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    const int copy = settings->getIntegerForKey(kCoinKey, g_iCoin);
    if (settings->hasKey(kCoinKey) && copy != g_iCoin)
        engine::log("the settings coin copy %d follows the database: %d", copy, g_iCoin);
    settings->setIntegerForKey(kCoinKey, g_iCoin);
}

// Saves the counters; while the stored inventory is unknown it is read first and the run's changes go on top.
bool commitInventory()
{
    if (!s_bKnown) {
        Inventory stored = kStartInventory;
        if (!readInventory(stored)) {
            engine::log("inventory not saved: %s cannot be read", userDataPath());
            return false;
        }
        toGlobals(merged(stored, fromGlobals(), s_unknownBase));
        s_bKnown = true;
    }
    sqlite3* db = openDatabase();
    const bool saved = db && storeRow(db, fromGlobals(), "update user data error:%s");
    sqlite3_close(db);
    if (saved) mirrorCoins();
    return saved;
}

} // namespace

const char* userDataPath()
{
    s_path = engine::FileUtils::getInstance()->getWritablePath() + "UserData.db";
    return s_path.c_str();
}

int& propCount(PropKind prop)
{
    switch (prop) {
    case PROP_GIFT: return g_iProp_Gift;
    case PROP_WSHEET: return g_iProp_WSheet;
    case PROP_YSHEET: return g_iProp_YSheet;
    case PROP_ICE: return g_iProp_Ice;
    default: return g_iProp_Sprite;
    }
}

bool changeInventory(int coinDelta, PropKind prop, int propDelta)
{
    if (prop < 0 || prop >= PROP_KIND_COUNT) {
        engine::log("inventory: no prop %d", static_cast<int>(prop));
        return false;
    }
    int& count = propCount(prop);
    const long long coins = static_cast<long long>(g_iCoin) + coinDelta;
    const long long props = static_cast<long long>(count) + propDelta;
    if (coins < 0 || props < 0) return false;
    g_iCoin = clampCount(coins);
    count = clampCount(props);
    commitInventory();
    return true;
}

bool changeCoins(int delta) { return changeInventory(delta, PROP_GIFT, 0); }

bool changeProp(PropKind prop, int delta) { return changeInventory(0, prop, delta); }

bool loadUserData()
{
    engine::log("initData");
    Inventory stored = kStartInventory;
    s_bKnown = readInventory(stored);
    if (s_bKnown) {
        toGlobals(stored);
        mirrorCoins();
        return true;
    }
    // Show the coins the settings copy still knows; the stored inventory stays as it is until it can be read.
    g_iCoin = engine::UserDefault::getInstance()->getIntegerForKey(kCoinKey, g_iCoin);
    s_unknownBase = fromGlobals();
    return false;
}

bool saveUserData() { return commitInventory(); }

void forgetUserData()
{
    s_bKnown = false;
    s_unknownBase = kStartInventory;
}

int isExisted(void* flag, int columns, char** values, char** /*names*/)
{
    bool* exists = static_cast<bool*>(flag);
    if (!exists) return 0;
    *exists = !(columns > 0 && values && values[0] && values[0][0] == '0');
    return 0;
}
