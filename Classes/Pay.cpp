#include "Pay.h"

#include "GameGlobals.h"
#include "GameSound.h"

#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <climits>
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

} // namespace

Pay* Pay::getInstance()
{
    if (!mPay) mPay = new Pay();
    return mPay;
}

void Pay::payWithId()
{
    engine::log("pay with id %d", payId);
    pay(payId);
}

void Pay::payOK(int ignored)
{
    (void)ignored;
    if (payId < 0 || payId >= kCoinPackCount) {
        // Never issued by the store; a stray report must not read past the table.
        engine::log("pay ok for unknown coin pack %d ignored", payId);
        return;
    }
    const int coins = COIN_PACK_COINS[payId];
    // The largest pack bought a few times would overflow a 32-bit count.
    g_iCoin = (g_iCoin > INT_MAX - coins) ? INT_MAX : g_iCoin + coins;
    engine::UserDefault::getInstance()->flush();
    GameSound::playEffect("purchase");
}

void Pay::payFail(int ignored)
{
    (void)ignored;
}

void Pay::platformPayOK(int value)
{
    engine::log("pay ok");
    getInstance();
    payOK(value);
}

void Pay::platformPayFail(int value)
{
    getInstance();
    payFail(value);
}

PlatformHooks setPlatformHooks(PlatformHooks newHooks)
{
    return std::exchange(hooks(), std::move(newHooks));
}

NativeStaticCall setNativeStaticCall(NativeStaticCall call)
{
    return std::exchange(nativeCall(), std::move(call));
}

void pay(int id)
{
    if (nativeCall()) {
        if (!nativeCall()(kPlatformClass, "payjni", "(I)V", &id)) return;
    } else if (hooks().pay) {
        hooks().pay(id);
    } else {
        return;
    }
    engine::log("Jni pay");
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
