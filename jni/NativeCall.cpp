/*
 * Finds the calling thread's JNIEnv through one stored JavaVM pointer and makes each static Java
 * call with it, so setJavaVM must run first; until then getEnv gives null and callStaticVoid gives
 * false.
 */
#include "NativeCall.h"

namespace nativecall {

namespace {
JavaVM* s_vm = nullptr;
} // namespace

void setJavaVM(JavaVM* vm)
{
    s_vm = vm;
}

JavaVM* getJavaVM()
{
    return s_vm;
}

JNIEnv* getEnv()
{
    if (!s_vm) return nullptr;
    void* env = nullptr;
    const jint state = s_vm->GetEnv(&env, JNI_VERSION_1_4);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED) return nullptr;
    // The game's thread was not started by Java: attach it for the rest of its life.
    if (s_vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

bool callStaticVoid(const char* className, const char* name, const char* signature, const int* intArg)
{
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = env->FindClass(className);
    if (!cls) {
        env->ExceptionClear();
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (!method) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        return false;
    }
    if (intArg)
        env->CallStaticVoidMethod(cls, method, static_cast<jint>(*intArg));
    else
        env->CallStaticVoidMethod(cls, method);
    // A method that threw still counts as called: its exception is dropped and the result stays
    // true.
    if (env->ExceptionCheck()) env->ExceptionClear();
    // A natively attached thread returns to no Java frame that would free its local references, so
    // they would pile up call by call.
    env->DeleteLocalRef(cls);
    return true;
}

} // namespace nativecall
