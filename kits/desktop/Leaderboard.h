#pragma once
// The desktop game service's leaderboards, kept in "leaderboards.json" in the data folder.
#include <cstdint>
#include <string>
#include <vector>

namespace kits::desktop {

struct ScoreEntry {
    int64_t score = 0;
    int64_t atMs = 0;
};

struct SubmitResult {
    bool allTimeHigh = false, weeklyHigh = false, dailyHigh = false;
};

class Leaderboard {
public:
    /// Adds a score (at wall-clock time nowMs) and writes the file; says which bests it made.
    static SubmitResult submit(const std::string& board, int64_t score, int64_t nowMs);
    /// The board's scores, best first (empty for an unknown board or an unreadable file).
    static std::vector<ScoreEntry> scores(const std::string& board);
    static std::string filePath();
};

}  // namespace kits::desktop
