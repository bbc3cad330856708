#pragma once

#include <functional>

// Coins granted by each coin pack, indexed by the pack id (the row of the store's coin page).
constexpr int kCoinPackCount = 7;
extern const int COIN_PACK_COINS[kCoinPackCount];

// Turns a coin-pack purchase into coins. The store sets payId and starts the purchase; the platform answers
// later through payOK or payFail. Each purchase started waits for one answer: the first answer settles the
// oldest purchase still waiting, so a repeated or stray answer credits nothing.
class Pay {
public:
    // The one instance, made on first call and kept to the end of the process.
    static Pay* getInstance();
    // Asks the platform to sell pack payId. Returns at once; the answer comes later (or inside the call).
    static void payWithId();
    // The platform sold the oldest purchase waiting: its coins are added and saved at once. The int the
    // platform passes is not used. An answer with no purchase waiting, or for an id that names no pack, grants
    // nothing (logged); the count stops at INT_MAX. Game thread only.
    static void payOK(int ignored);
    // The oldest purchase waiting failed: nothing changes. Game thread only.
    static void payFail(int ignored);

    // What the platform's success and failure reports run: the shell exports and the desktop sandbox share them.
    // Safe from any thread: the answer is handed to the game thread (at once when already on it).
    static void platformPayOK(int value);
    static void platformPayFail(int value);
    // Purchases started and not yet answered.
    static int pendingPurchases();

    static Pay* mPay;
    static int payId;

private:
    Pay() = default;
};

// The platform's side of the two calls the game makes. With a JVM attached the calls go to the phone shell's
// static methods; without one (the desktop) they go to these hooks. An empty hook skips the call silently.
struct PlatformHooks {
    std::function<void(int id)> pay;
    std::function<void()> exitGame;
};
// Replaces the hooks; returns the previous ones so a test can put them back.
PlatformHooks setPlatformHooks(PlatformHooks hooks);

// A call of a static void method of a platform class, with one int argument or none. True when the class and
// method were found and the call was made. Installed by the native library when the VM loads it.
using NativeStaticCall =
    std::function<bool(const char* className, const char* method, const char* signature, const int* intArg)>;
// Replaces the native route (empty: no VM attached); returns the previous one.
NativeStaticCall setNativeStaticCall(NativeStaticCall call);

// Buys coin pack `id` through the platform. False when no platform took the call.
bool pay(int id);
// Hands the app over to the platform's exit.
void exitGame();
