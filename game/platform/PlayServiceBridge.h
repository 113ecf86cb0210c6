/*
 * Declares a process-wide object with two sides: a few calls the game makes towards the service,
 * and a long set of overrides through which the service answers. The answers come as separate
 * calls and not as return values, so a caller of the first group learns nothing about success from
 * the call itself.
 */
#pragma once
// Google Play game services: sign-in and the "BestScore" leaderboard. Every report of the service
// only goes to the log.
#include "GameServicesKit.h"
#include "scene/Scene.h"

// The Layer base supplies the reference count that getInstance() retains; the listener base lets
// the object be registered with the service.
class PlayServiceBridge : public eng::Layer, public kits::GameServicesListener {
public:
    // Creates the object on first use and returns the same pointer afterwards; callers do not own
    // it.
    static PlayServiceBridge* getInstance();

    // Comes before loadAddons() in the start-up order that CommanBridge follows.
    void initAddons();
    void loadAddons();
    void connect();
    // Takes no score: it reads the shared Total_Score at the moment of the call, so that must be
    // up to date first.
    void submitLeaderBoardScore();
    // Opens the single board this class submits to, and only for a signed-in player.
    void showAllLeaderboards();

    void onScoreSubmitted(const std::string& leaderboard, int64_t score, bool isAllTimeHigh,
                          bool isWeeklyHigh, bool isDailyHigh) override;
    void onMyScore(const std::string& leaderboard, int timeScope, int collectionScope, int64_t score) override;
    void onMyScoreError(const std::string& leaderboard, int timeScope, int collectionScope, int errorCode,
                        const std::string& errorDescription) override;
    void onPlayerCenteredScores(const std::string& leaderboard, int timeScope, int collectionScope,
                                const std::string& scoresText) override;
    void onPlayerCenteredScoresError(const std::string& leaderboard, int timeScope, int collectionScope,
                                     int errorCode, const std::string& errorDescription) override;
    void onAchievementUnlocked(const std::string& name, bool newlyUnlocked) override;
    void onIncrementalAchievementUnlocked(const std::string& name) override;
    void onAchievementUnlockError(const std::string& name, int errorCode, const std::string& errorDescription) override;
    void onAchievementsLoaded(bool forceReload, const std::string& data) override;
    void onAchievementRevealed(const std::string& name) override;
    void onAchievementRevealError(const std::string& name, int errorCode, const std::string& errorDescription) override;
    // Step reports come in double and int pairs. Keep both overloads when changing one, as a
    // report reaches the one that matches its number type.
    void onIncrementalAchievementStep(const std::string& name, double steps) override;
    void onIncrementalAchievementStep(const std::string& name, int steps) override;
    void onIncrementalAchievementStepError(const std::string& name, double steps, int errorCode,
                                           const std::string& errorDescription) override;
    void onIncrementalAchievementStepError(const std::string& name, int steps, int errorCode,
                                           const std::string& errorDescription) override;
    void onSetSteps(const std::string& name, double steps) override;
    void onSetSteps(const std::string& name, int steps) override;
    void onSetStepsError(const std::string& name, double steps, int errorCode,
                         const std::string& errorDescription) override;
    void onSetStepsError(const std::string& name, int steps, int errorCode,
                         const std::string& errorDescription) override;
    void onSaveGameData(bool success, const std::string& error) override;
    void onLoadGameData(const kits::SavedGameRecord& record, const std::string& error) override;
    // One report serves both directions: action tells a load from a save, and a non-empty error
    // takes precedence over it.
    void onGameData(const std::string& action, const std::string& name, const std::string& data,
                    const std::string& error) override;

private:
    // Private, so the object can only come from getInstance().
    PlayServiceBridge() = default;
};
