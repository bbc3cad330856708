// Coin packs and the two calls into the platform, with the platform replaced by recording stand-ins.
#include "Pay.h"

#include "GameGlobals.h"
#include "TestSupport.h"

#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

bool logged(const engine::LogCapture& log, const std::string& text)
{
    return std::find(log.lines().begin(), log.lines().end(), text) != log.lines().end();
}

class PayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGameGlobals();
        Pay::payId = -1;
        m_hooks = setPlatformHooks(PlatformHooks());
        m_native = setNativeStaticCall(NativeStaticCall());
    }
    void TearDown() override
    {
        setPlatformHooks(m_hooks);
        setNativeStaticCall(m_native);
        Pay::payId = -1;
        resetGameGlobals();
    }
    gametest::TempFolders folders;
    PlatformHooks m_hooks;
    NativeStaticCall m_native;
};

TEST_F(PayTest, SuccessGrantsThePackOfThePendingIdWhateverTheReportSays)
{
    struct Case {
        int id;
        int coins;
        int reported;
        int expected;
    };
    const Case cases[] = {
        {0, 300, 0, 400},        {1, 300, 3, 600},          {5, 0, 5, 5000},
        {6, 300, 6, 1000000299}, {6, INT_MAX - 5, 6, INT_MAX}, // the count stops at the largest int
        {-1, 300, 0, 300},       {7, 300, 7, 300},          {INT_MIN, 300, 0, 300}, // no such pack
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Pay::payId = c.id;
        g_iCoin = c.coins;
        Pay::platformPayOK(c.reported);
        EXPECT_EQ(g_iCoin, c.expected);
    }
}

TEST_F(PayTest, FailureChangesNothing)
{
    Pay::payId = 3;
    Pay::platformPayFail(3);
    EXPECT_EQ(g_iCoin, 300);
    EXPECT_NE(Pay::mPay, nullptr);
    EXPECT_EQ(Pay::getInstance(), Pay::mPay);
}

TEST_F(PayTest, SuccessFlushesTheSettingsButLeavesTheCoinKeyToTheNextRefresh)
{
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setIntegerForKey("num", 300);
    settings->setAutoFlush(false);
    settings->setIntegerForKey("other", 7); // only in memory until something flushes
    Pay::payId = 2;
    Pay::platformPayOK(0);
    EXPECT_EQ(g_iCoin, 800);
    engine::UserDefault::destroyInstance(); // read back from disk
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("other", -1), 7);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("num", -1), 300);
}

TEST_F(PayTest, WithAVmTheCallsGoToThePlatformClass)
{
    struct Call {
        std::string cls, method, signature;
        int arg;
    };
    std::vector<Call> calls;
    bool found = true;
    int hookCalls = 0;
    PlatformHooks hooks;
    hooks.pay = [&](int) { ++hookCalls; };
    hooks.exitGame = [&]() { ++hookCalls; };
    setPlatformHooks(hooks);
    setNativeStaticCall([&](const char* cls, const char* method, const char* signature, const int* arg) {
        calls.push_back({cls, method, signature, arg ? *arg : -100});
        return found;
    });
    {
        engine::LogCapture log;
        Pay::payId = 4;
        Pay::getInstance()->payWithId();
        exitGame();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].cls, "android/pay/PayZuno");
        EXPECT_EQ(calls[0].method, "payjni");
        EXPECT_EQ(calls[0].signature, "(I)V");
        EXPECT_EQ(calls[0].arg, 4);
        EXPECT_EQ(calls[1].method, "exitGame");
        EXPECT_EQ(calls[1].signature, "()V");
        EXPECT_EQ(calls[1].arg, -100);
        EXPECT_TRUE(logged(log, "Jni pay"));
        EXPECT_TRUE(logged(log, "exitGame"));
    }
    // A shell without the class or method: skipped without a word, and not handed to the desktop hooks.
    found = false;
    engine::LogCapture log;
    pay(1);
    exitGame();
    EXPECT_FALSE(logged(log, "Jni pay"));
    EXPECT_FALSE(logged(log, "exitGame"));
    EXPECT_EQ(hookCalls, 0);
}

TEST_F(PayTest, WithoutAVmTheCallsGoToTheHooks)
{
    std::vector<int> bought;
    int exits = 0;
    {
        engine::LogCapture log;
        pay(2); // no hooks at all: nothing happens
        exitGame();
        EXPECT_TRUE(log.lines().empty());
    }
    PlatformHooks hooks;
    hooks.pay = [&](int id) { bought.push_back(id); };
    hooks.exitGame = [&]() { ++exits; };
    setPlatformHooks(hooks);
    engine::LogCapture log;
    pay(5);
    exitGame();
    EXPECT_EQ(bought, std::vector<int>{5});
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(logged(log, "Jni pay"));
    EXPECT_TRUE(logged(log, "exitGame"));
}

} // namespace
