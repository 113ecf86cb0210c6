#pragma once
// The host activity on Android: AppActivity's static methods called through JNI, looked up by
// name and signature at every call (a missing one is skipped, its boolean counting false), and
// AppActivity's native methods routed to the game's host callbacks.
#include <jni.h>

#include <string>

#include "HostActivity.h"

namespace kits::jni {

class JniHostActivity : public HostActivity {
public:
    /// cls: a global reference to AppActivity (kept; Android's class loader is only reachable
    /// from the thread that loaded the library).
    JniHostActivity(JavaVM* vm, jclass cls) : vm_(vm), cls_(cls) {}

    void callVoid(const std::string& method) override;
    bool callBool(const std::string& method) override;
    void callVoidWithString(const std::string& method, const std::string& arg) override;

private:
    JNIEnv* env();
    jmethodID find(JNIEnv* env, const std::string& method, const char* signature);

    JavaVM* vm_;
    jclass cls_;
};

/// Installs the JNI host activity for the class (e.g. "com/lumetra/vantaro/AppActivity") and
/// registers its native methods. Returns false when the class cannot be found. Call it from
/// JNI_OnLoad, or from any thread that can see the class.
bool attach(JavaVM* vm, JNIEnv* env, const char* className);

/// Registers the native methods on the class, each on its own, so that one the class does not
/// declare leaves the others working. Returns how many were registered.
int registerNatives(JNIEnv* env, jclass cls);

}  // namespace kits::jni
