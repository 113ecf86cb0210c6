package com.lumetra.vantaro;

// An older host that declares only some of the native methods.
public class PartialActivity {
    public static native void rewardAdSuccessCallback();
    public static native void volumeOff();

    public static void rewardedVideoEnded() { rewardAdSuccessCallback(); }
}
