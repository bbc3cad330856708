#pragma once

#include <jni.h>

// Holds the JavaVM the library was loaded into and calls static methods of the phone shell's classes.
namespace nativecall {

// Remembers the VM (JNI_OnLoad); null forgets it.
void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// The JNIEnv of the calling thread, attaching the thread to the VM when needed; null without a VM.
JNIEnv* getEnv();

// Calls the static void method `name` `signature` of `className`, with `intArg` as its one int argument (or
// none when null). False, with nothing logged, when there is no VM or the class or method is missing; a Java
// exception raised by the lookup or the call is cleared so the next JNI call stays legal.
bool callStaticVoid(const char* className, const char* name, const char* signature, const int* intArg);

} // namespace nativecall
