// Natives of the Java harness: they stand in for the store and the title screen, which start purchases and
// ask for the exit inside the running game.
#include "GameGlobals.h"
#include "Pay.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"

#include <jni.h>

#include <string>

extern "C" {

namespace {

std::string folderOf(JNIEnv* env, jstring dir)
{
    const char* chars = env->GetStringUTFChars(dir, nullptr);
    std::string path = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(dir, chars);
    // An empty path stays empty, because a slash added to it would name the root of the file
    // system. "/data/x" becomes "/data/x/", and a path that already ends in a slash is kept as it
    // is.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

} // namespace

JNIEXPORT void JNICALL Java_PayZunoHarness_prepare(JNIEnv* env, jclass, jstring writable, jstring package)
{
    engine::FileUtils::getInstance()->setWritablePath(folderOf(env, writable));
    engine::FileUtils::getInstance()->setPackageRoot(folderOf(env, package));
    resetGameGlobals();
}

// Started means that an Application instance exists; it does not say that a scene is running yet.
JNIEXPORT jboolean JNICALL Java_PayZunoHarness_gameStarted(JNIEnv*, jclass)
{
    return engine::Application::getInstance() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jfloat JNICALL Java_PayZunoHarness_frameWidth(JNIEnv*, jclass)
{
    return engine::Director::getInstance()->getFrameSize().width;
}

JNIEXPORT void JNICALL Java_PayZunoHarness_runFrames(JNIEnv*, jclass, jint frames)
{
    // Each turn is a fixed step of 1/60 second, so 60 frames advance the game by one second
    // however long they really take. A count of zero or less runs nothing.
    for (jint i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

JNIEXPORT void JNICALL Java_PayZunoHarness_startPurchase(JNIEnv*, jclass, jint id)
{
    // payWithId takes no argument, so the id has to be in the static field before the call.
    Pay::payId = static_cast<int>(id);
    Pay::getInstance()->payWithId();
}

JNIEXPORT void JNICALL Java_PayZunoHarness_setCoins(JNIEnv*, jclass, jint coins)
{
    g_iCoin = static_cast<int>(coins);
}

JNIEXPORT jint JNICALL Java_PayZunoHarness_coins(JNIEnv*, jclass)
{
    return static_cast<jint>(g_iCoin);
}

JNIEXPORT void JNICALL Java_PayZunoHarness_requestExit(JNIEnv*, jclass)
{
    exitGame();
}

} // extern "C"
