#pragma once
// The host bridge: the game's one door to the host activity, and the keeper of the spin timer.
#include <cstdint>
#include <string>

#include "scene/Scene.h"

class CommanBridge : public eng::Layer {
public:
    static CommanBridge* getInstance();

    // Spin countdown timer (milliseconds; mirrored as "%ld" text in the store).
    int64_t getCurrentTime();
    int64_t getHoursToMilisecond(int hours);
    std::string getSecondsToHoures(long ms);
    void startSpinTimer(int hours);
    void pauseSpinTimer();
    void resumeSpinTimer();
    void stopSpinTimer();
    void addSpinTimerHours(int hours);

    // Platform services, started when the splash screen leaves.
    void initAddons();
    void loadAddons();
    void showFullAd();

    // Rate popup and its answers.
    void showReviewPopUp();
    void giveRate();
    void contactUs();
    void Remove_ReviewPopUP();

    // Host activity.
    void showExitDialog();
    void showLoadingBar();
    void openShareSheet(const char* path);
    void shareDone();
    bool isInternetConnected();
    void showNetworkErrorMessage();
    void volumeOff();
    void volumeOn();

    /// The store page and the review mail, built from the settings.
    static std::string storePageUrl();
    static std::string reviewMailUrl();

private:
    CommanBridge() = default;
};
