// The library's entry points, called by the phone shell.
#include "NativeCall.h"

#include "GameEntry.h"
#include "Pay.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

// The application object lives as long as the library: the shell never unloads it.
engine::Application* s_app = nullptr;

} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved)
{
    (void)reserved;
    nativecall::setJavaVM(vm);
    setNativeStaticCall(&nativecall::callStaticVoid);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_org_critterpop_engine_EngineRenderer_nativeInit(JNIEnv* env, jobject thiz, jint width,
                                                                            jint height)
{
    (void)env;
    (void)thiz;
    // The shell calls this again whenever its surface is re-created; the game is started only once.
    if (s_app || engine::Application::getInstance()) return;
    engine::Director::getInstance()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    s_app = createGameApplication(GameLaunchOptions());
    if (s_app && !s_app->applicationDidFinishLaunching()) engine::log("the game refused to launch");
}

JNIEXPORT void JNICALL Java_android_pay_PayZuno_payOK(JNIEnv* env, jclass cls, jint value)
{
    (void)env;
    (void)cls;
    Pay::platformPayOK(static_cast<int>(value));
}

JNIEXPORT void JNICALL Java_android_pay_PayZuno_payFail(JNIEnv* env, jclass cls, jint value)
{
    (void)env;
    (void)cls;
    Pay::platformPayFail(static_cast<int>(value));
}

} // extern "C"
