// Coin packs and the two calls into the platform, with the platform replaced by recording stand-ins.
#include "Pay.h"

#include "GameGlobals.h"
#include "TestSupport.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace {

// Compares whole log lines, so a longer line that only contains the text does not count as a
// match.
bool logged(const engine::LogCapture& log, const std::string& text)
{
    return std::find(log.lines().begin(), log.lines().end(), text) != log.lines().end();
}

// Pay keeps its waiting purchases and payId in static state that outlives a test, so both SetUp
// and TearDown drain the queue and reset the id. The tests play the platform's part: buy() starts
// a purchase, and platformPayOK or platformPayFail answers it.
class PayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGameGlobals();
        Pay::payId = -1;
        // The platform takes every purchase and answers only when the test says so.
        PlatformHooks hooks;
        hooks.pay = [this](int id) { asked.push_back(id); };
        m_hooks = setPlatformHooks(hooks);
        // An empty native call sends pay and exitGame to the hooks. The previous hooks and native
        // call are kept so that TearDown can put them back.
        m_native = setNativeStaticCall(NativeStaticCall());
        // This thread runs the frames.
        engine::Director::getInstance();
        while (Pay::pendingPurchases() > 0) Pay::payFail(0);
    }
    void TearDown() override
    {
        while (Pay::pendingPurchases() > 0) Pay::payFail(0);
        // The hook installed in SetUp captures this fixture, so it has to be replaced before the
        // fixture is destroyed.
        setPlatformHooks(m_hooks);
        setNativeStaticCall(m_native);
        engine::Director::destroyInstance();
        Pay::payId = -1;
        resetGameGlobals();
    }
    static void buy(int id)
    {
        Pay::payId = id;
        Pay::getInstance()->payWithId();
    }
    gametest::TempFolders folders;
    PlatformHooks m_hooks;
    NativeStaticCall m_native;
    std::vector<int> asked;
};

TEST_F(PayTest, SuccessGrantsThePackOfTheOldestPurchaseWhateverTheReportSays)
{
    struct Case {
        int id;
        int coins;
        int reported;
        int expected;
    };
    // Columns are the pack bought, the coins before, the pack named in the answer and the coins
    // after. In the second row pack 1 is bought and pack 3 reported: 300 + 300 = 600, so the
    // purchase decides the amount and the report does not.
    const Case cases[] = {
        {0, 300, 0, 400},        {1, 300, 3, 600},          {5, 0, 5, 5000},
        {6, 300, 6, 1000000299}, {6, INT_MAX - 5, 6, INT_MAX}, // the count stops at the largest int
        {-1, 300, 0, 300},       {7, 300, 7, 300},          {INT_MIN, 300, 0, 300}, // no such pack
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        g_iCoin = c.coins;
        buy(c.id);
        Pay::platformPayOK(c.reported);
        EXPECT_EQ(g_iCoin, c.expected);
        EXPECT_EQ(Pay::pendingPurchases(), 0);
    }
}

TEST_F(PayTest, OneAnswerCreditsOnePurchaseAndAFailureNone)
{
    buy(2);
    buy(0);
    buy(4);
    EXPECT_EQ(asked, (std::vector<int>{2, 0, 4}));
    engine::LogCapture log;
    Pay::platformPayOK(0);
    // The oldest purchase is pack 2, worth 500, so 300 + 500 = 800 although the answer named pack
    // 0.
    EXPECT_EQ(g_iCoin, 800);
    Pay::platformPayFail(0); // pack 0 did not go through
    Pay::platformPayOK(0);
    Pay::platformPayOK(0); // a repeated answer finds nothing waiting
    // The failure removed pack 0 without coins, the next success paid pack 4, 800 + 2000 = 2800,
    // and the last one changed nothing.
    EXPECT_EQ(g_iCoin, 2800);
    EXPECT_TRUE(log.contains("pay ok with no purchase waiting: ignored"));
    EXPECT_EQ(Pay::getInstance(), Pay::mPay);
    // A purchase no platform took waits for nothing.
    setPlatformHooks(PlatformHooks());
    buy(1);
    EXPECT_EQ(Pay::pendingPurchases(), 0);
}

TEST_F(PayTest, AnswersFromAnotherThreadAreCreditedOnceOnTheGameThread)
{
    buy(0);
    // The shell repeats its answer, from its own thread, many times over.
    std::thread shell([] {
        for (int i = 0; i < 20000; ++i) Pay::platformPayOK(0);
    });
    // Joining first means all 20000 answers have been given before the count is read, and that the
    // two threads never touch it at the same time.
    shell.join();
    EXPECT_EQ(g_iCoin, 300) << "nothing is credited off the game thread";
    engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    // One purchase was waiting, so one frame adds 100 once, however many answers came in.
    EXPECT_EQ(g_iCoin, 400);
    EXPECT_EQ(gametest::storedInventory(folders), "0|400|0|0|0|0|0\n") << "and saved at once";
    // The default of -1 tells a missing key from a stored count.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("num", -1), 400);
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
    // Once a native call is installed it is used instead of the hooks. Both are set here so that
    // hookCalls can show a call that went the wrong way.
    setNativeStaticCall([&](const char* cls, const char* method, const char* signature, const int* arg) {
        // exitGame passes no argument, which arrives as a null pointer; -100 records that case.
        calls.push_back({cls, method, signature, arg ? *arg : -100});
        return found;
    });
    {
        engine::LogCapture log;
        Pay::payId = 4;
        Pay::getInstance()->payWithId();
        exitGame();
        // An assert rather than an expect, because the lines below index both entries.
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
    // The native function captured found by reference, so it now reports failure without being
    // installed again. A new capture keeps the earlier successful lines out of the checks.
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
        // This also removes the recording hook from SetUp. The empty log shows that the "Jni pay"
        // and "exitGame" lines are written only when something took the call.
        setPlatformHooks(PlatformHooks());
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
    // The braces make a vector holding the single value 5; parentheses would make five zeros.
    EXPECT_EQ(bought, std::vector<int>{5});
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(logged(log, "Jni pay"));
    EXPECT_TRUE(logged(log, "exitGame"));
}

} // namespace
