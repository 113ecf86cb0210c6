/*
 * Passes sign-in, score and leaderboard requests on to the game service and writes what the
 * service reports to the log. CommanBridge starts it in two steps: initAddons starts the service,
 * then loadAddons registers this object as its listener. None of the report handlers changes game
 * state or calls the service back, so a new reaction to a report has to be added in its handler.
 */
#include "platform/PlayServiceBridge.h"

#include <string>

#include "base/Log.h"
#include "shell/GameState.h"

namespace {
// Submitting and showing use the same id, so the board that opens is the one the score was sent
// to.
const char* kBoard = "BestScore";
kits::GameServices& service() { return kits::GameServices::get(); }
}  // namespace

PlayServiceBridge* PlayServiceBridge::getInstance() {
    // The initializer runs once, on the first call. The extra retain is never released here, so a
    // balanced retain and release elsewhere cannot destroy the listener.
    static PlayServiceBridge* instance = [] {
        auto* p = new PlayServiceBridge();
        p->retain();
        return p;
    }();
    return instance;
}

void PlayServiceBridge::initAddons() { service().init(); }
// The service is given a bare pointer to this object, which is why the instance has to outlive the
// registration.
void PlayServiceBridge::loadAddons() { service().setListener(this); }

void PlayServiceBridge::connect() {
    // Does nothing when the player is already signed in, so a screen can call it repeatedly.
    if (!service().isSignedIn()) service().signIn();
}

void PlayServiceBridge::submitLeaderBoardScore() {
    ENG_LOG("BestScore = %d", Total_Score);
    // Sends the current Total_Score without looking at the sign-in state; the outcome comes back
    // through onScoreSubmitted.
    service().submitScore(kBoard, Total_Score);
}

void PlayServiceBridge::showAllLeaderboards() {
    // Without a sign-in nothing opens and no sign-in is started; connect() is the call for that.
    if (service().isSignedIn()) service().showLeaderboard(kBoard);
}

// ---- Reports of the service: logged, otherwise ignored ---------------------------------------

void PlayServiceBridge::onScoreSubmitted(const std::string& leaderboard, int64_t score, bool isAllTimeHigh,
                                         bool isWeeklyHigh, bool isDailyHigh) {
    // The cast makes the argument match %ld, since int64_t is not a long on every platform. The
    // flags below are cast to int for %d in the same way.
    ENG_LOG("on score %ld submitted to leaderboard:%s", long(score), leaderboard.c_str());
    ENG_LOG("all time hi %d", int(isAllTimeHigh));
    ENG_LOG("weekly hi %d", int(isWeeklyHigh));
    ENG_LOG("daily hi %d", int(isDailyHigh));
}

void PlayServiceBridge::onMyScore(const std::string& leaderboard, int timeScope, int collectionScope, int64_t score) {
    // Both scopes are logged as the plain numbers the service passes.
    ENG_LOG("get my score in leaderboard %s time scope %d collection scope %d = %ld", leaderboard.c_str(), timeScope,
            collectionScope, long(score));
}

void PlayServiceBridge::onMyScoreError(const std::string&, int, int, int errorCode, const std::string& errorDescription) {
    // Only the code and the description are logged; the leaderboard and scopes are left unnamed
    // because their values are not used.
    ENG_LOG("get my score error %d:%s", errorCode, errorDescription.c_str());
}

void PlayServiceBridge::onPlayerCenteredScores(const std::string&, int, int, const std::string& scoresText) {
    // The text goes in as an argument and not as the format, so a percent sign in it is printed as
    // it is.
    ENG_LOG("%s", scoresText.c_str());
}

void PlayServiceBridge::onPlayerCenteredScoresError(const std::string&, int, int, int, const std::string&) {
    // The code and description that come with this report are dropped, unlike in onMyScoreError.
    ENG_LOG("error retriving user centered score");
}

void PlayServiceBridge::onAchievementUnlocked(const std::string& name, bool newlyUnlocked) {
    // The number tells a first unlock (1) from a repeated one (0).
    ENG_LOG("achievement %s unlocked (new %d)", name.c_str(), int(newlyUnlocked));
}

void PlayServiceBridge::onIncrementalAchievementUnlocked(const std::string& name) {
    ENG_LOG("incremental achievement %s unlocked.", name.c_str());
}

void PlayServiceBridge::onAchievementUnlockError(const std::string& name, int errorCode,
                                                 const std::string& errorDescription) {
    ENG_LOG("achievement %s unlock error. %d:%s", name.c_str(), errorCode, errorDescription.c_str());
}

void PlayServiceBridge::onAchievementsLoaded(bool forceReload, const std::string& data) {
    // The achievement data is logged as one raw text and is not parsed.
    ENG_LOG("load achievements fr: %d, metadata: %s", int(forceReload), data.c_str());
}

void PlayServiceBridge::onAchievementRevealed(const std::string& name) {
    ENG_LOG("achievement revealed: %s", name.c_str());
}

void PlayServiceBridge::onAchievementRevealError(const std::string& name, int errorCode,
                                                 const std::string& errorDescription) {
    ENG_LOG("achievement reveal error: %s. %d:%s", name.c_str(), errorCode, errorDescription.c_str());
}

void PlayServiceBridge::onIncrementalAchievementStep(const std::string& name, double steps) {
    // Steps arrive as a double or as an int, and each overload needs its own format: 3 steps print
    // as "3.0" here and as "3" in the int version.
    ENG_LOG("incremental achievent %s step: %.1lf", name.c_str(), steps);
}

void PlayServiceBridge::onIncrementalAchievementStep(const std::string& name, int steps) {
    ENG_LOG("incremental achievent %s step: %d", name.c_str(), steps);
}

void PlayServiceBridge::onIncrementalAchievementStepError(const std::string& name, double steps, int errorCode,
                                                          const std::string& errorDescription) {
    // The step count is the one the failed request carried, printed ahead of the error code.
    ENG_LOG("incremental achievent step error: %s step: %.1lf. %d:%s", name.c_str(), steps, errorCode,
            errorDescription.c_str());
}

void PlayServiceBridge::onIncrementalAchievementStepError(const std::string& name, int steps, int errorCode,
                                                          const std::string& errorDescription) {
    ENG_LOG("incremental achievent step error: %s step: %d. %d:%s", name.c_str(), steps, errorCode,
            errorDescription.c_str());
}

void PlayServiceBridge::onSetSteps(const std::string& name, double steps) {
    // Logged with other words than a single step, so the two kinds of report can be told apart.
    ENG_LOG("achievement set steps: %s, steps: %.1lf", name.c_str(), steps);
}

void PlayServiceBridge::onSetSteps(const std::string& name, int steps) {
    ENG_LOG("achievement set steps: %s, steps: %d", name.c_str(), steps);
}

void PlayServiceBridge::onSetStepsError(const std::string& name, double steps, int errorCode,
                                        const std::string& errorDescription) {
    ENG_LOG("achievement set steps error: %s, steps: %.1lf. %d:%s", name.c_str(), steps, errorCode,
            errorDescription.c_str());
}

void PlayServiceBridge::onSetStepsError(const std::string& name, int steps, int errorCode,
                                        const std::string& errorDescription) {
    ENG_LOG("achievement set steps error: %s, steps: %d. %d:%s", name.c_str(), steps, errorCode,
            errorDescription.c_str());
}

void PlayServiceBridge::onSaveGameData(bool success, const std::string& error) {
    // A successful save with no error text gives "onSaveGameData suc:1, e:".
    std::string text = std::string("onSaveGameData") + " suc:" + std::to_string(int(success)) + ", e:" + error;
    ENG_LOG("%s", text.c_str());
}

void PlayServiceBridge::onLoadGameData(const kits::SavedGameRecord& record, const std::string& error) {
    // Only the record's name, device and time are logged, along with the error text.
    ENG_LOG("%s, name:%s, device:%s, timestamp:%ld, e:%s", "onLoadGameData", record.name.c_str(),
            record.deviceName.c_str(), long(record.timestamp), error.c_str());
}

void PlayServiceBridge::onGameData(const std::string& action, const std::string& name, const std::string& data,
                                   const std::string& error) {
    // The error is tested first, so a "load" that comes with an error text is logged as failed and
    // its data is left out. An action other than "load" or "save" falls to the last branch.
    if (!error.empty()) ENG_LOG("game data failed:%s", error.c_str());
    else if (action == "load") ENG_LOG("load game data, %s : %s", name.c_str(), data.c_str());
    else if (action == "save") ENG_LOG("save game data, %s : %s", name.c_str(), data.c_str());
    else ENG_LOG("unknow game data action: %s", action.c_str());
}
