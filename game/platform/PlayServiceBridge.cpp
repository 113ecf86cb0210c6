#include "platform/PlayServiceBridge.h"

PlayServiceBridge* PlayServiceBridge::getInstance() {
    static PlayServiceBridge* instance = [] {
        auto* p = new PlayServiceBridge();
        p->retain();
        return p;
    }();
    return instance;
}
void PlayServiceBridge::initAddons() {}
void PlayServiceBridge::loadAddons() {}
void PlayServiceBridge::connect() {}
void PlayServiceBridge::submitLeaderBoardScore() {}
void PlayServiceBridge::showAllLeaderboards() {}
void PlayServiceBridge::onScoreSubmitted(const std::string&, int64_t, bool, bool, bool) {}
void PlayServiceBridge::onMyScore(const std::string&, int, int, int64_t) {}
void PlayServiceBridge::onMyScoreError(const std::string&, int, int, int, const std::string&) {}
void PlayServiceBridge::onPlayerCenteredScores(const std::string&, int, int, const std::string&) {}
void PlayServiceBridge::onPlayerCenteredScoresError(const std::string&, int, int, int, const std::string&) {}
void PlayServiceBridge::onAchievementUnlocked(const std::string&, bool) {}
void PlayServiceBridge::onIncrementalAchievementUnlocked(const std::string&) {}
void PlayServiceBridge::onAchievementUnlockError(const std::string&, int, const std::string&) {}
void PlayServiceBridge::onAchievementsLoaded(bool, const std::string&) {}
void PlayServiceBridge::onAchievementRevealed(const std::string&) {}
void PlayServiceBridge::onAchievementRevealError(const std::string&, int, const std::string&) {}
void PlayServiceBridge::onIncrementalAchievementStep(const std::string&, double) {}
void PlayServiceBridge::onIncrementalAchievementStep(const std::string&, int) {}
void PlayServiceBridge::onIncrementalAchievementStepError(const std::string&, double, int, const std::string&) {}
void PlayServiceBridge::onIncrementalAchievementStepError(const std::string&, int, int, const std::string&) {}
void PlayServiceBridge::onSetSteps(const std::string&, double) {}
void PlayServiceBridge::onSetSteps(const std::string&, int) {}
void PlayServiceBridge::onSetStepsError(const std::string&, double, int, const std::string&) {}
void PlayServiceBridge::onSetStepsError(const std::string&, int, int, const std::string&) {}
void PlayServiceBridge::onSaveGameData(bool, const std::string&) {}
void PlayServiceBridge::onLoadGameData(const kits::SavedGameRecord&, const std::string&) {}
void PlayServiceBridge::onGameData(const std::string&, const std::string&, const std::string&, const std::string&) {}
