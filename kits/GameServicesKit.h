/*
 * The game's boundary to the game services: requests go out through GameServices and reports come
 * back through GameServicesListener. Requests return no outcome, so a caller that needs one sets a
 * listener before asking. GameServices::get() hands out a single shared implementation, making the
 * desktop one if none was installed. The listener also has reports for achievements and saved
 * games, although GameServices has no request for them.
 */
#pragma once
// The game-services kit (Google Play game services): sign-in and leaderboards, with the reports
// the service sends back.
#include <cstdint>
#include <memory>
#include <string>

namespace kits {

// Describes a saved game without its contents; a default one has empty strings and timestamp 0.
struct SavedGameRecord {
    std::string name;
    std::string deviceName;
    int64_t timestamp = 0;
};

// Every report has an empty body, so a listener overrides just the ones it needs, and the (void)
// casts keep unused-parameter warnings quiet. Mark overrides with the override keyword: with a
// slightly different signature the empty version here would go on being called without notice.
class GameServicesListener {
public:
    virtual ~GameServicesListener() = default;
    // The status is a plain int and no constants for its values are declared here.
    virtual void onConnectionStatusChanged(int status) { (void)status; }
    // The three flags are independent, so one score can be reported as a high in several periods
    // at once.
    virtual void onScoreSubmitted(const std::string& leaderboard, int64_t score, bool isAllTimeHigh,
                                  bool isWeeklyHigh, bool isDailyHigh) {
        (void)leaderboard; (void)score; (void)isAllTimeHigh; (void)isWeeklyHigh; (void)isDailyHigh;
    }
    // One answer covers one leaderboard with one pair of scopes. The error report below starts
    // with the same three arguments, so either outcome can be matched to what was asked.
    virtual void onMyScore(const std::string& leaderboard, int timeScope, int collectionScope, int64_t score) {
        (void)leaderboard; (void)timeScope; (void)collectionScope; (void)score;
    }
    virtual void onMyScoreError(const std::string& leaderboard, int timeScope, int collectionScope,
                                int errorCode, const std::string& errorDescription) {
        (void)leaderboard; (void)timeScope; (void)collectionScope; (void)errorCode; (void)errorDescription;
    }
    // The scores arrive together in one string, and a listener that wants single entries has to
    // parse it.
    virtual void onPlayerCenteredScores(const std::string& leaderboard, int timeScope, int collectionScope,
                                        const std::string& scoresText) {
        (void)leaderboard; (void)timeScope; (void)collectionScope; (void)scoresText;
    }
    virtual void onPlayerCenteredScoresError(const std::string& leaderboard, int timeScope,
                                             int collectionScope, int errorCode,
                                             const std::string& errorDescription) {
        (void)leaderboard; (void)timeScope; (void)collectionScope; (void)errorCode; (void)errorDescription;
    }
    virtual void onAchievementUnlocked(const std::string& name, bool newlyUnlocked) {
        (void)name; (void)newlyUnlocked;
    }
    // Unlike onAchievementUnlocked this has no newlyUnlocked flag, so a listener cannot tell a
    // repeated report from the first by its arguments.
    virtual void onIncrementalAchievementUnlocked(const std::string& name) { (void)name; }
    virtual void onAchievementUnlockError(const std::string& name, int errorCode, const std::string& errorDescription) {
        (void)name; (void)errorCode; (void)errorDescription;
    }
    virtual void onAchievementsLoaded(bool forceReload, const std::string& data) { (void)forceReload; (void)data; }
    virtual void onAchievementRevealed(const std::string& name) { (void)name; }
    virtual void onAchievementRevealError(const std::string& name, int errorCode, const std::string& errorDescription) {
        (void)name; (void)errorCode; (void)errorDescription;
    }
    // The double and int forms are separate virtual functions: 2.0 arrives here and 2 in the one
    // below. A listener that overrides just one of them misses reports sent through the other.
    virtual void onIncrementalAchievementStep(const std::string& name, double steps) { (void)name; (void)steps; }
    virtual void onIncrementalAchievementStep(const std::string& name, int steps) { (void)name; (void)steps; }
    virtual void onIncrementalAchievementStepError(const std::string& name, double steps, int errorCode,
                                                   const std::string& errorDescription) {
        (void)name; (void)steps; (void)errorCode; (void)errorDescription;
    }
    virtual void onIncrementalAchievementStepError(const std::string& name, int steps, int errorCode,
                                                   const std::string& errorDescription) {
        (void)name; (void)steps; (void)errorCode; (void)errorDescription;
    }
    // Another double and int pair, as are the matching error reports; override both forms to hear
    // every report.
    virtual void onSetSteps(const std::string& name, double steps) { (void)name; (void)steps; }
    virtual void onSetSteps(const std::string& name, int steps) { (void)name; (void)steps; }
    virtual void onSetStepsError(const std::string& name, double steps, int errorCode,
                                 const std::string& errorDescription) {
        (void)name; (void)steps; (void)errorCode; (void)errorDescription;
    }
    virtual void onSetStepsError(const std::string& name, int steps, int errorCode,
                                 const std::string& errorDescription) {
        (void)name; (void)steps; (void)errorCode; (void)errorDescription;
    }
    // Success has its own flag here, while onLoadGameData can signal a failure only through its
    // error text.
    virtual void onSaveGameData(bool success, const std::string& error) { (void)success; (void)error; }
    virtual void onLoadGameData(const SavedGameRecord& record, const std::string& error) {
        (void)record; (void)error;
    }
    // The action is passed as text, so a listener has to compare strings to tell one kind of
    // report from another.
    virtual void onGameData(const std::string& action, const std::string& name, const std::string& data,
                            const std::string& error) {
        (void)action; (void)name; (void)data; (void)error;
    }
};

class GameServices {
public:
    // Virtual because the installed object is owned and deleted through a pointer to this base
    // class.
    virtual ~GameServices() = default;
    static GameServices& get();
    // Takes ownership and destroys the implementation installed before, so references from an
    // earlier get() must not be used afterwards. A listener is set on one implementation and has
    // to be set again on the new one.
    static void install(std::unique_ptr<GameServices> impl);

    virtual void init() = 0;
    // A plain pointer passes no ownership: the listener has to stay alive for as long as it is
    // set.
    virtual void setListener(GameServicesListener* listener) = 0;
    virtual bool isSignedIn() = 0;
    /// Starts the sign-in with the service's own sign-in screen.
    virtual void signIn() = 0;
    // The score is 64 bits wide, as in onScoreSubmitted, which is where the outcome is reported.
    virtual void submitScore(const std::string& leaderboard, int64_t score) = 0;
    virtual void showLeaderboard(const std::string& leaderboard) = 0;
};

}  // namespace kits
