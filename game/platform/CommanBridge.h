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

    // Host bridge operations (the platform services add theirs below).

private:
    CommanBridge() = default;
};
