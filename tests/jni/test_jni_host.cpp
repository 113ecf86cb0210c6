// The JNI host activity in a real JVM: static methods found by name and signature or skipped,
// booleans of missing methods false, Java exceptions contained, natives reaching the game.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "HostActivity.h"
#include "World.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "jni/JniHostActivity.h"
#include "platform/AdNetwork.h"
#include "platform/CommanBridge.h"
#include "platform/PlatformSettings.h"
#include "scene/Scene.h"
#include "shell/GameState.h"
#include "shell/PrefKeys.h"
#include "storage/PreferenceStore.h"

namespace {

const char* kClass = "com/lumetra/vantaro/AppActivity";

// Set by the first jvm() call and kept until the process ends.
JavaVM* gVm = nullptr;

// One JVM per process: JNI cannot make a second.
JNIEnv* jvm() {
    JNIEnv* env = nullptr;
    if (gVm) {
        // On a thread the VM does not know, env stays null and SetUp() reports that there is no
        // JVM.
        gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        return env;
    }
    std::string classPath = std::string("-Djava.class.path=") + JNI_TEST_CLASSES;
    // -Xcheck:jni makes the VM check how JNI is used, such as calls made with an exception
    // pending. -Xrs cuts down its use of operating system signals, leaving them to the test
    // process.
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr},
                              {const_cast<char*>("-Xrs"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    // An option the VM does not know makes its creation fail, so the tests cannot run without the
    // checks asked for above.
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    return env;
}

// Gives each test a reset world and director, a preference file in its own temporary directory and
// a newly attached host. The JVM, its loaded classes and their static state are shared by all the
// tests, so SetUp() and TearDown() have to clean up what one test could leave for the next.
class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = jvm();
        ASSERT_NE(env, nullptr) << "no JVM";
        eng::Log::setEcho(false);
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X characters.
        char pattern[] = "/tmp/vantaro-jni-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        eng::PreferenceStore::instance().open(dir + "/preferences.json");
        kits::World::instance().reset();
        auto& d = eng::Director::instance();
        d.reset();
        d.runWithScene(eng::Scene::create());
        d.tick(0);
        CurscreenSize = {1080, 1920};
        ads = AdNetwork::getInstance();  // installs the game's host callbacks
        ASSERT_TRUE(kits::jni::attach(gVm, env, kClass));
        cls = env->FindClass(kClass);
        ASSERT_NE(cls, nullptr);
        // Drops calls that earlier tests left recorded in the Java class, so a test sees only its
        // own.
        takeJavaCalls();
    }
    void TearDown() override {
        EXPECT_FALSE(env->ExceptionCheck()) << "an exception was left pending";
        // Reported first, then cleared: the JNI calls that follow may not run with an exception
        // pending, and the next test uses the same thread.
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        eng::Director::instance().reset();
        eng::PreferenceStore::instance().open("");
        // With an error code, a failed clean-up does not throw out of TearDown().
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string takeJavaCalls() {
        jmethodID take = env->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(cls, take));
        if (env->ExceptionCheck() || !s) {
            env->ExceptionClear();
            ADD_FAILURE() << "takeCalls failed";
            return {};
        }
        const char* chars = env->GetStringUTFChars(s, nullptr);
        // Copied, because the characters belong to the VM and are gone after the release below.
        std::string out = chars;
        env->ReleaseStringUTFChars(s, chars);
        env->DeleteLocalRef(s);
        return out;
    }
    // Runs a static Java method of the activity, as its own SDK callbacks would.
    void java(const char* name, const char* signature, ...) {
        jmethodID id = env->GetStaticMethodID(cls, name, signature);
        // An ASSERT leaves only this helper, so the calling test carries on after a failure here.
        ASSERT_NE(id, nullptr) << name;
        va_list args;
        va_start(args, signature);
        // A variadic function cannot hand its arguments straight to another, hence the form that
        // takes a va_list. A jfloat arrives here promoted to double, which is what JNI expects for
        // F.
        env->CallStaticVoidMethodV(cls, id, args);
        va_end(args);
        ASSERT_FALSE(env->ExceptionCheck()) << name << " threw";
    }

    JNIEnv* env = nullptr;
    // A local reference taken in SetUp(). The test code does not return to Java, which would free
    // it, so TearDown() deletes it.
    jclass cls = nullptr;
    std::string dir;
    AdNetwork* ads = nullptr;
};

TEST_F(JniHostTest, PresentMethodsAreCalledWithTheirSignatures) {
    auto& host = kits::HostActivity::get();
    host.callVoid("appLovinBannerLoad");
    EXPECT_TRUE(host.callBool("showApplovinFullAd"));
    // False is also the answer for a missing method; the recorded calls below show that this one
    // did run.
    EXPECT_FALSE(host.callBool("showStartAppFullAd"));
    host.callVoidWithString("sharePhoto", "/data/user/0/com.lumetra.vantaro/files/Saved_Image.png");
    EXPECT_EQ(takeJavaCalls(),
              "appLovinBannerLoad,showApplovinFullAd,showStartAppFullAd,"
              "sharePhoto /data/user/0/com.lumetra.vantaro/files/Saved_Image.png");
}

TEST_F(JniHostTest, AbsentMethodsAreSkippedAndTheirBooleansCountFalse) {
    auto& host = kits::HostActivity::get();
    host.callVoid("startAppBannerLoad");
    host.callVoid("showNetworkErrorMessage");
    EXPECT_FALSE(host.callBool("isConnected"));
    EXPECT_FALSE(host.callBool("showStartAppRewardAd"));
    // The name exists with another signature: not the method the game means.
    host.callVoid("showLoadingBar");
    // A boolean asked of a void method is no method either.
    EXPECT_FALSE(host.callBool("appLovinBannerLoad"));
    // The empty record tells a skipped method from one that ran and returned false.
    EXPECT_EQ(takeJavaCalls(), "");
    EXPECT_FALSE(env->ExceptionCheck());
    // Through the bridge: no network check means no network, so no rate popup.
    EXPECT_FALSE(CommanBridge::getInstance()->isInternetConnected());
    eng::PreferenceStore::instance().setInt(keys::isReviewCancle, 0);
    CommanBridge::getInstance()->showReviewPopUp();
    EXPECT_EQ(eng::Director::instance().runningScene()->getChildByName("RatePopup"), nullptr);
}

TEST_F(JniHostTest, AnExceptionInJavaIsContained) {
    CommanBridge::getInstance()->showExitDialog();
    EXPECT_FALSE(env->ExceptionCheck());
    // The record proves that the method ran and threw. A missing method would leave no exception
    // pending either.
    EXPECT_EQ(takeJavaCalls(), "showExitPop");
    auto log = eng::Log::takeLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "host method showExitPop threw; ignored"), log.end());
}

TEST_F(JniHostTest, RewardedVideoOutcomesFromJavaReachTheMediation) {
    rewardAdSequence = {"APPLOVIN", "STARTAPP"};
    ads->showRewardAd();
    EXPECT_EQ(takeJavaCalls(), "showApplovinRewardAd");
    // The result stays 0 while the video's outcome is open; it turns to 1 on success and to 2 once
    // no network is left to try.
    EXPECT_EQ(ads->rewardAdResult, 0);
    java("rewardedVideoEnded", "(Z)V", JNI_TRUE);
    EXPECT_EQ(ads->rewardAdResult, 1);

    // A failure walks on; StartApp's method is missing, so the order is exhausted.
    kits::World::instance().takeCalls();
    ads->showRewardAd();
    java("rewardedVideoEnded", "(Z)V", JNI_FALSE);
    EXPECT_EQ(ads->rewardAdResult, 2);
    auto calls = kits::World::instance().takeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "messagebox No Ads To Display | Please Try After Sometime"),
              calls.end());
}

TEST_F(JniHostTest, OtherNativesReachTheBridgeAndTheMediation) {
    eng::PreferenceStore::instance().setFloat(keys::AdScaleRatio, 1.0f);
    java("bannerShown", "(F)V", jfloat(192));
    // A banner 192 high takes a tenth of the 1920 high screen set in SetUp(), which fits a ratio
    // of 0.9. The 1.0 stored beforehand shows that the callback wrote the new value.
    EXPECT_FLOAT_EQ(eng::PreferenceStore::instance().getFloat(keys::AdScaleRatio), 0.9f);

    // Set above zero first, so that the silence checked below can only come from the callback.
    eng::Audio::instance().setMusicVolume(0.6f);
    java("paused", "()V");
    EXPECT_EQ(eng::Audio::instance().musicVolume(), 0.0f);

    isShareRunning = true;
    java("shareFinished", "()V");
    EXPECT_FALSE(isShareRunning);

    // Covers a native that returns text: the key set here has to come back through a Java method.
    PlatformSettings::get().appLovinKey = "test-key_0123";
    jmethodID key = env->GetStaticMethodID(cls, "sdkKey", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(cls, key));
    ASSERT_FALSE(env->ExceptionCheck());
    const char* chars = env->GetStringUTFChars(s, nullptr);
    EXPECT_STREQ(chars, "test-key_0123");
    env->ReleaseStringUTFChars(s, chars);
    env->DeleteLocalRef(s);
}

TEST_F(JniHostTest, NativesTheClassDoesNotDeclareAreSkippedNotFatal) {
    jclass partial = env->FindClass("com/lumetra/vantaro/PartialActivity");
    ASSERT_NE(partial, nullptr);
    // Of the ten entries in kNatives this class accepts two. Each of the others leaves an error
    // that registerNatives() must clear before going on.
    EXPECT_EQ(kits::jni::registerNatives(env, partial), 2);
    EXPECT_FALSE(env->ExceptionCheck());
    rewardAdSequence = {"APPLOVIN"};
    ads->showRewardAd();
    // Here the method takes no argument, unlike the (Z)V one of AppActivity. Running it shows that
    // a native registered among failures still reaches the game.
    jmethodID ended = env->GetStaticMethodID(partial, "rewardedVideoEnded", "()V");
    env->CallStaticVoidMethod(partial, ended);
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(ads->rewardAdResult, 1);
    env->DeleteLocalRef(partial);
    // SetUp() has already registered these through attach(); JNI allows it again and simply binds
    // them anew.
    EXPECT_EQ(kits::jni::registerNatives(env, cls), 10);
    // A class that is not found makes attach() return before it installs anything, so the host
    // from SetUp() stays in place.
    EXPECT_FALSE(kits::jni::attach(gVm, env, "com/lumetra/vantaro/NoSuchActivity"));
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
