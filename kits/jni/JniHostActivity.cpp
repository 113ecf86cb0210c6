/*
 * Carries calls both ways between the game and the Java activity. An outgoing call fetches the
 * thread's JNIEnv, looks up the static method, runs it and clears an exception it left, so a
 * failure shows as no effect or as false. An incoming native asks hostCallbacks() for the receiver
 * and forwards to it; with no receiver it does nothing or returns an empty string. attach() joins
 * the two directions: it pins the class, registers the natives in kNatives and installs the
 * outgoing side as the HostActivity. The exported functions at the end lead to the same handlers.
 */
#include "jni/JniHostActivity.h"

#include "base/Log.h"

namespace kits::jni {

namespace {
// A call that threw in Java must not leave the exception pending for the next JNI call.
bool clearException(JNIEnv* env, const std::string& method) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    ENG_LOG("host method %s threw; ignored", method.c_str());
    return true;
}

// Returns a local reference, or null with an exception pending when the VM cannot create the
// string.
jstring toJava(JNIEnv* env, const std::string& s) { return env->NewStringUTF(s.c_str()); }

// The native methods of AppActivity. Static or instance natives both arrive with the class or
// object second; neither is needed here.
jstring nInitScaleVal(JNIEnv* env, jobject) {
    HostCallbacks* cb = hostCallbacks();
    return toJava(env, cb ? cb->initScaleVal() : std::string());
}
jstring nInitStartApp(JNIEnv* env, jobject) {
    HostCallbacks* cb = hostCallbacks();
    return toJava(env, cb ? cb->initStartApp() : std::string());
}
// The callback is a template argument, so each instantiation is a plain function with its own
// address. The table below needs that, as JNI offers no user pointer to pass along with a native.
template <void (HostCallbacks::*Fn)()>
void nVoid(JNIEnv*, jobject) {
    if (HostCallbacks* cb = hostCallbacks()) (cb->*Fn)();
}
void nResetViewScale(JNIEnv*, jobject, jfloat height) {
    if (HostCallbacks* cb = hostCallbacks()) cb->resetviewscale(float(height));
}

// Each name and signature must match a native declaration in the Java class. The cast to void*
// hides the handler's parameters from the compiler, so a changed signature needs its handler
// changed by hand: (F)V goes with a function that takes a jfloat. The const_casts are there
// because some JNI headers declare the fields as char*.
const JNINativeMethod kNatives[] = {
    {const_cast<char*>("initScaleVal"), const_cast<char*>("()Ljava/lang/String;"), reinterpret_cast<void*>(nInitScaleVal)},
    {const_cast<char*>("initStartApp"), const_cast<char*>("()Ljava/lang/String;"), reinterpret_cast<void*>(nInitStartApp)},
    {const_cast<char*>("rewardAdSuccessCallback"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(nVoid<&HostCallbacks::rewardAdSuccessCallback>)},
    {const_cast<char*>("rewardAdFailedCallback"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(nVoid<&HostCallbacks::rewardAdFailedCallback>)},
    {const_cast<char*>("failedToLoadBanner"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(nVoid<&HostCallbacks::failedToLoadBanner>)},
    {const_cast<char*>("resetviewscale"), const_cast<char*>("(F)V"), reinterpret_cast<void*>(nResetViewScale)},
    {const_cast<char*>("resetviewscale1"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(nVoid<&HostCallbacks::resetviewscale1>)},
    {const_cast<char*>("volumeOff"), const_cast<char*>("()V"), reinterpret_cast<void*>(nVoid<&HostCallbacks::volumeOff>)},
    {const_cast<char*>("volumeOn"), const_cast<char*>("()V"), reinterpret_cast<void*>(nVoid<&HostCallbacks::volumeOn>)},
    {const_cast<char*>("saveShareCallback"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(nVoid<&HostCallbacks::saveShareCallback>)},
};
}  // namespace

// A JNIEnv is valid only on its own thread, so it is fetched for each call and not stored. A
// thread the VM does not know yet is attached first.
JNIEnv* JniHostActivity::env() {
    JNIEnv* e = nullptr;
    jint got = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (got == JNI_EDETACHED && vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) return nullptr;
    // JNI_EDETACHED still counts as success here, because a failed attach has already returned.
    // Other codes, such as an unsupported version, give null.
    return got == JNI_OK || got == JNI_EDETACHED ? e : nullptr;
}

jmethodID JniHostActivity::find(JNIEnv* e, const std::string& method, const char* signature) {
    jmethodID id = e->GetStaticMethodID(cls_, method.c_str(), signature);
    // The error has to be cleared even though a missing method is expected: most JNI functions may
    // not be called while one is pending.
    if (!id) e->ExceptionClear();  // NoSuchMethodError: the host has no such method
    return id;
}

void JniHostActivity::callVoid(const std::string& method) {
    JNIEnv* e = env();
    if (!e) return;
    if (jmethodID id = find(e, method, "()V")) {
        e->CallStaticVoidMethod(cls_, id);
        clearException(e, method);
    }
}

bool JniHostActivity::callBool(const std::string& method) {
    JNIEnv* e = env();
    if (!e) return false;
    jmethodID id = find(e, method, "()Z");
    if (!id) return false;
    jboolean result = e->CallStaticBooleanMethod(cls_, id);
    // Checked before the result is used, since the value returned by a call that threw means
    // nothing.
    if (clearException(e, method)) return false;
    return result == JNI_TRUE;
}

void JniHostActivity::callVoidWithString(const std::string& method, const std::string& arg) {
    JNIEnv* e = env();
    if (!e) return;
    jmethodID id = find(e, method, "(Ljava/lang/String;)V");
    if (!id) return;
    jstring s = toJava(e, arg);
    // Null means the string could not be created and an exception is pending. Calling Java in that
    // state is not allowed, so the call is dropped.
    if (!s) {
        clearException(e, method);
        return;
    }
    e->CallStaticVoidMethod(cls_, id, s);
    clearException(e, method);
    // Local references are normally freed when a native method returns to Java. A thread that
    // started in C++ has no such return, so repeated calls would pile them up.
    e->DeleteLocalRef(s);
}

int registerNatives(JNIEnv* env, jclass cls) {
    int registered = 0;
    for (const JNINativeMethod& m : kNatives) {
        // A failed entry leaves an error pending, which must go before the next registration is
        // tried.
        if (env->RegisterNatives(cls, &m, 1) == JNI_OK) ++registered;
        else env->ExceptionClear();
    }
    return registered;
}

bool attach(JavaVM* vm, JNIEnv* env, const char* className) {
    jclass local = env->FindClass(className);
    if (!local) {
        env->ExceptionClear();
        ENG_LOG("host activity class %s not found", className);
        return false;
    }
    // FindClass gives a local reference, tied to this thread and to the current native call. The
    // installed host keeps the class for longer and may use it from other threads, which takes a
    // global one.
    auto cls = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    // The count is not looked at: attach() succeeds even if the class declares only some of the
    // natives.
    registerNatives(env, cls);
    HostActivity::install(std::make_unique<JniHostActivity>(vm, cls));
    return true;
}

}  // namespace kits::jni

// The same natives under AppActivity's JNI names, for a library the class loads itself.
extern "C" {
// The VM finds these by symbol name, built from the package, class and method, so renaming any of
// those in Java means renaming the function here.
JNIEXPORT jstring JNICALL Java_com_lumetra_vantaro_AppActivity_initScaleVal(JNIEnv* env, jclass c) {
    return kits::jni::nInitScaleVal(env, c);
}
JNIEXPORT jstring JNICALL Java_com_lumetra_vantaro_AppActivity_initStartApp(JNIEnv* env, jclass c) {
    return kits::jni::nInitStartApp(env, c);
}
JNIEXPORT void JNICALL Java_com_lumetra_vantaro_AppActivity_rewardAdSuccessCallback(JNIEnv* env, jclass c) {
    kits::jni::nVoid<&kits::HostCallbacks::rewardAdSuccessCallback>(env, c);
}
JNIEXPORT void JNICALL Java_com_lumetra_vantaro_AppActivity_rewardAdFailedCallback(JNIEnv* env, jclass c) {
    kits::jni::nVoid<&kits::HostCallbacks::rewardAdFailedCallback>(env, c);
}
JNIEXPORT void JNICALL Java_com_lumetra_vantaro_AppActivity_failedToLoadBanner(JNIEnv* env, jclass c) {
    kits::jni::nVoid<&kits::HostCallbacks::failedToLoadBanner>(env, c);
}
JNIEXPORT void JNICALL Java_com_lumetra_vantaro_AppActivity_resetviewscale(JNIEnv* env, jclass c, jfloat h) {
    kits::jni::nResetViewScale(env, c, h);
}
JNIEXPORT void JNICALL Java_com_lumetra_vantaro_AppActivity_resetviewscale1(JNIEnv* env, jclass c) {
    kits::jni::nVoid<&kits::HostCallbacks::resetviewscale1>(env, c);
}
JNIEXPORT void JNICALL Java_com_lumetra_vantaro_AppActivity_volumeOff(JNIEnv* env, jclass c) {
    kits::jni::nVoid<&kits::HostCallbacks::volumeOff>(env, c);
}
JNIEXPORT void JNICALL Java_com_lumetra_vantaro_AppActivity_volumeOn(JNIEnv* env, jclass c) {
    kits::jni::nVoid<&kits::HostCallbacks::volumeOn>(env, c);
}
JNIEXPORT void JNICALL Java_com_lumetra_vantaro_AppActivity_saveShareCallback(JNIEnv* env, jclass c) {
    kits::jni::nVoid<&kits::HostCallbacks::saveShareCallback>(env, c);
}
}
