// The natives of the test's SdlActivityShim: what SDL's activity does on a phone, where SDL itself provides them.
// The game library is opened by name and its entry point looked up, so the library needs no export of its own
// for the test.
#include <SDL.h>

#include <dlfcn.h>
#include <jni.h>

#include <string>
#include <vector>

namespace {

std::string text(JNIEnv* env, jstring value)
{
    const char* chars = env->GetStringUTFChars(value, nullptr);
    std::string result = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(value, chars);
    return result;
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_harness_SdlActivityShim_runMain(JNIEnv* env, jclass, jstring library, jstring function,
                                                             jobjectArray arguments)
{
    const std::string path = text(env, library);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        SDL_Log("shim: cannot open %s: %s", path.c_str(), dlerror());
        return -1;
    }
    using Main = int (*)(int, char**);
    auto entry = reinterpret_cast<Main>(dlsym(handle, text(env, function).c_str()));
    if (!entry) {
        SDL_Log("shim: %s has no entry point", path.c_str());
        dlclose(handle);
        return -1;
    }
    // Like SDL's activity: the process name first, then the activity's arguments.
    std::vector<std::string> words{"app_process"};
    const jsize count = env->GetArrayLength(arguments);
    for (jsize i = 0; i < count; ++i) {
        auto word = static_cast<jstring>(env->GetObjectArrayElement(arguments, i));
        words.push_back(text(env, word));
        env->DeleteLocalRef(word);
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int status = entry(static_cast<int>(words.size()), argv.data());
    dlclose(handle);
    return status;
}

JNIEXPORT void JNICALL Java_harness_SdlActivityShim_quit(JNIEnv*, jclass)
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

} // extern "C"
