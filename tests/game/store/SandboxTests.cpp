// A coin pack bought on the store's coin page, answered by the desktop's payment sandbox.
#include "StoreSupport.h"

#include "Number.h"
#include "Pay.h"
#include "PaymentSandbox.h"

#include <gtest/gtest.h>

namespace {

class SandboxStore : public storetest::StoreScene {
protected:
    void SetUp() override
    {
        storetest::StoreScene::SetUp();
        Pay::payId = -1;
    }
    void TearDown() override
    {
        Pay::payId = -1;
        storetest::StoreScene::TearDown();
    }
};

TEST_F(SandboxStore, APackBoughtInTheStoreArrivesNextFrameAndShowsOnBothPagesAtOnce)
{
    shell::PaymentSandbox sandbox;
    sandbox.install();
    StoreLayer* store = open(ENTER_COIN);
    store->menuPayCallback(buyButton(store->getCoinTable(), 1));
    EXPECT_EQ(Pay::payId, 1);
    EXPECT_EQ(sandbox.pendingCount(), 1u);
    // The label was refreshed when the purchase started, before the answer.
    EXPECT_EQ(g_iCoin, 300);
    EXPECT_STREQ(store->getCoinLabel()->getString(), "300");

    runFrames(1);
    EXPECT_EQ(sandbox.pendingCount(), 0u);
    EXPECT_EQ(g_iCoin, 600);
    // The player who just paid sees the coins arrive, by the next frame.
    runFrames(1);
    EXPECT_STREQ(store->getCoinPageLabel()->getString(), "600");
    EXPECT_STREQ(store->getCoinLabel()->getString(), "600");
    // Stored the moment it arrived, and mirrored in "num".
    EXPECT_EQ(gametest::storedInventory(folders), "0|600|0|0|0|0|0\n");
    EXPECT_EQ(settingsCoins(), 600);

    store->menuBackCallback(nullptr);
    runSeconds(0.25f);
    EXPECT_EQ(host->closed, 1);
    EXPECT_EQ(host->shown, 600);
    EXPECT_EQ(settingsCoins(), 600);
}

TEST_F(SandboxStore, ATapOnAPackIsAnsweredAfterTheStoreRefreshedItsLabel)
{
    shell::PaymentSandbox sandbox;
    sandbox.install();
    StoreLayer* store = open(ENTER_COIN);
    tap(buyButton(store->getCoinTable(), 3)); // the frame's timers run after its touches
    EXPECT_EQ(Pay::payId, 3);
    EXPECT_EQ(g_iCoin, 1300);
    EXPECT_STREQ(store->getCoinLabel()->getString(), "300");
}

TEST_F(SandboxStore, TheLargestPackAndADeclinedOne)
{
    shell::PaymentSandbox sandbox;
    sandbox.install();
    StoreLayer* store = open(ENTER_COIN);
    store->menuPayCallback(buyButton(store->getCoinTable(), 6));
    runFrames(1);
    EXPECT_EQ(g_iCoin, 300 + 999999999);

    sandbox.setAnswer(shell::PaymentSandbox::Answer::Decline);
    store->menuPayCallback(buyButton(store->getCoinTable(), 0));
    runFrames(2);
    EXPECT_EQ(sandbox.pendingCount(), 0u);
    EXPECT_EQ(g_iCoin, 300 + 999999999);
}

TEST_F(SandboxStore, TheExitEndsTheDirectorAndTheHooksGoWithTheSandbox)
{
    {
        shell::PaymentSandbox sandbox;
        sandbox.install();
        open(ENTER_COIN);
        exitGame();
        runFrames(1);
        EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    }
    // A purchase after the sandbox is gone reaches no one and waits for nothing.
    Pay::payId = 0;
    Pay::getInstance()->payWithId();
    runFrames(1);
    EXPECT_EQ(g_iCoin, 300);
    EXPECT_EQ(Pay::pendingPurchases(), 0);
}

} // namespace
