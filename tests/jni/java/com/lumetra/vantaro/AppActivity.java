package com.lumetra.vantaro;

import java.util.ArrayList;
import java.util.List;

// A stand-in host activity for the JNI test: some of the real activity's static methods, some
// left out, one with another signature, one that throws, and all of its native methods.
public class AppActivity {
    private static final List<String> calls = new ArrayList<>();
    static boolean fullAdResult = true;

    public static void appLovinBannerLoad() { calls.add("appLovinBannerLoad"); }
    public static void appLovinBannerUnLoad() { calls.add("appLovinBannerUnLoad"); }
    public static boolean showApplovinFullAd() { calls.add("showApplovinFullAd"); return fullAdResult; }
    public static boolean showStartAppFullAd() { calls.add("showStartAppFullAd"); return false; }
    public static boolean showApplovinRewardAd() { calls.add("showApplovinRewardAd"); return true; }
    public static void sharePhoto(String path) { calls.add("sharePhoto " + path); }
    // Present under the name, but not as "()V": the game must not find it.
    public static void showLoadingBar(int style) { calls.add("showLoadingBar " + style); }
    public static void showExitPop() { calls.add("showExitPop"); throw new IllegalStateException("no window"); }
    // Absent: startAppBannerLoad, startAppBannerUnLoad, showStartAppRewardAd, isConnected,
    // showNetworkErrorMessage.

    public static native String initScaleVal();
    public static native String initStartApp();
    public static native void rewardAdSuccessCallback();
    public static native void rewardAdFailedCallback();
    public static native void failedToLoadBanner();
    public static native void resetviewscale(float height);
    public static native void resetviewscale1();
    public static native void volumeOff();
    public static native void volumeOn();
    public static native void saveShareCallback();

    // What the activity's own code does when its SDKs report back.
    public static void rewardedVideoEnded(boolean earned) {
        if (earned) rewardAdSuccessCallback(); else rewardAdFailedCallback();
    }
    public static void bannerShown(float height) { resetviewscale(height); }
    public static void paused() { volumeOff(); }
    public static void shareFinished() { saveShareCallback(); }
    public static String sdkKey() { return initScaleVal(); }

    public static String takeCalls() {
        String s = String.join(",", calls);
        calls.clear();
        return s;
    }
}
