#include "Pay.h"

#include "GameSound.h"
#include "UserData.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <deque>
#include <utility>

const int COIN_PACK_COINS[kCoinPackCount] = {100, 300, 500, 1000, 2000, 5000, 999999999};

Pay* Pay::mPay = nullptr;
int Pay::payId = -1;

namespace {

const char* const kPlatformClass = "android/pay/PayZuno";

PlatformHooks& hooks()
{
    static PlatformHooks s_hooks;
    return s_hooks;
}

NativeStaticCall& nativeCall()
{
    static NativeStaticCall s_call;
    return s_call;
}

// Pack ids of the purchases started and not yet answered, oldest first. Game thread only.
std::deque<int>& pending()
{
    static std::deque<int> s_pending;
    return s_pending;
}

// Takes the oldest purchase waiting into `id`; false, with a log line, when none waits.
bool settleOldest(const char* answer, int& id)
{
    if (pending().empty()) {
        engine::log("%s with no purchase waiting: ignored", answer);
        return false;
    }
    id = pending().front();
    pending().pop_front();
    return true;
}

} // namespace

Pay* Pay::getInstance()
{
    if (!mPay) mPay = new Pay();
    return mPay;
}

void Pay::payWithId()
{
    engine::log("pay with id %d", payId);
    // Waiting before the call: a platform may answer inside it.
    pending().push_back(payId);
    if (!pay(payId)) pending().pop_back();
}

void Pay::payOK(int ignored)
{
    (void)ignored;
    int id = 0;
    if (!settleOldest("pay ok", id)) return;
    if (id < 0 || id >= kCoinPackCount) {
        // Never issued by the store; a stray report must not read past the table.
        engine::log("pay ok for unknown coin pack %d ignored", id);
        return;
    }
    changeCoins(COIN_PACK_COINS[id]);
    GameSound::playEffect("purchase");
}

void Pay::payFail(int ignored)
{
    (void)ignored;
    int id = 0;
    if (settleOldest("pay fail", id)) engine::log("purchase of coin pack %d failed", id);
}

void Pay::platformPayOK(int value)
{
    engine::Director::runOnMainThread([value] {
        engine::log("pay ok");
        getInstance();
        payOK(value);
    });
}

void Pay::platformPayFail(int value)
{
    engine::Director::runOnMainThread([value] {
        getInstance();
        payFail(value);
    });
}

int Pay::pendingPurchases() { return static_cast<int>(pending().size()); }

PlatformHooks setPlatformHooks(PlatformHooks newHooks)
{
    return std::exchange(hooks(), std::move(newHooks));
}

NativeStaticCall setNativeStaticCall(NativeStaticCall call)
{
    return std::exchange(nativeCall(), std::move(call));
}

bool pay(int id)
{
    if (nativeCall()) {
        if (!nativeCall()(kPlatformClass, "payjni", "(I)V", &id)) return false;
    } else if (hooks().pay) {
        hooks().pay(id);
    } else {
        return false;
    }
    engine::log("Jni pay");
    return true;
}

void exitGame()
{
    if (nativeCall()) {
        if (!nativeCall()(kPlatformClass, "exitGame", "()V", nullptr)) return;
    } else if (hooks().exitGame) {
        hooks().exitGame();
    } else {
        return;
    }
    engine::log("exitGame");
}
