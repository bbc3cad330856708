// The library's JNI entry points, called by the phone shell. SDL's activity starts the game itself through
// SDL_main (PhoneMain.cpp).
#include "NativeCall.h"
#include "Pay.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved)
{
    (void)reserved;
    nativecall::setJavaVM(vm);
    setNativeStaticCall(&nativecall::callStaticVoid);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_android_pay_PayZuno_payOK(JNIEnv* env, jclass cls, jint value)
{
    (void)env;
    (void)cls;
    // Any thread of the shell: Pay hands the result to the game thread.
    Pay::platformPayOK(static_cast<int>(value));
}

JNIEXPORT void JNICALL Java_android_pay_PayZuno_payFail(JNIEnv* env, jclass cls, jint value)
{
    (void)env;
    (void)cls;
    Pay::platformPayFail(static_cast<int>(value));
}

} // extern "C"
