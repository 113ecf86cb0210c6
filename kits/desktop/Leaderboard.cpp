/*
 * Keeps every board's scores in one JSON file, as an object that maps a board name to a list of
 * scores with their times. Nothing is cached: each query or submission reads and checks the whole
 * file again. A submission judges the new score against the old entries, adds it, trims the list
 * and writes the entire document back, so the other boards are carried over unchanged. The check
 * on reading is what lets the later steps take the entries' shape for granted.
 */
#include "desktop/Leaderboard.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/Log.h"
#include "storage/FileAside.h"
#include "storage/FileLookup.h"

namespace kits::desktop {

namespace {
// Limits each board separately, not the file as a whole.
constexpr size_t kKeptScores = 100;
constexpr int64_t kDayMs = 24LL * 3600 * 1000;

// A whole number that fits the scores and times kept here (not an unsigned beyond int64, not a
// float, not text).
bool isWhole(const nlohmann::json& v) { return v.is_number_integer() && !(v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)); }

// Why the document is not a leaderboard file we wrote, or "" when it is one.
std::string problemOf(const nlohmann::json& doc) {
    // These checks guard the typed reads in entriesOf, where a missing score or a value of the
    // wrong type would throw. The time may be absent, but if present it must be whole.
    if (!doc.is_object()) return "not a JSON object";
    for (const auto& [board, list] : doc.items()) {
        if (!list.is_array()) return "board '" + eng::Log::brief(board) + "' is not a list";
        for (const auto& e : list) {
            if (!e.is_object() || !e.contains("score") || !isWhole(e["score"]))
                return "board '" + eng::Log::brief(board) + "' has an entry without a whole-number score";
            if (e.contains("at") && !isWhole(e["at"]))
                return "board '" + eng::Log::brief(board) + "' has an entry whose time is not a whole number";
        }
    }
    return "";
}

// The file's boards; a file that is not what this code writes is set aside (never overwritten)
// and the boards start empty, as the preference store does with a broken file.
nlohmann::json readFile() {
    const std::string path = Leaderboard::filePath();
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened, as before the first score, counts as no boards yet and is not
    // logged.
    if (!in) return nlohmann::json::object();
    std::stringstream text;
    text << in.rdbuf();
    // The false turns off exceptions: broken text gives a discarded value, tested on the next
    // line.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    const std::string problem = doc.is_discarded() ? "not valid JSON" : problemOf(doc);
    if (problem.empty()) return doc;
    // Closed before the move, since some systems refuse to rename a file that is still open.
    in.close();
    const std::string aside = eng::setFileAside(path);
    if (aside.empty())
        ENG_LOG("leaderboard file %s is unreadable (%s) and could not be set aside; scores start empty", path.c_str(),
                problem.c_str());
    else
        ENG_LOG("leaderboard file %s is unreadable (%s); set aside as %s, scores start empty", path.c_str(),
                problem.c_str(), aside.c_str());
    return nlohmann::json::object();
}

// An entry without a time gets 0, which puts it outside any recent window, so it counts for the
// all-time best only. Equal scores keep their order in the file.
std::vector<ScoreEntry> entriesOf(const nlohmann::json& doc, const std::string& board) {
    std::vector<ScoreEntry> out;
    auto it = doc.find(board);
    if (it == doc.end()) return out;
    for (const auto& e : *it) {
        ScoreEntry s;
        s.score = e["score"].get<int64_t>();
        s.atMs = e.contains("at") ? e["at"].get<int64_t>() : 0;
        out.push_back(s);
    }
    std::stable_sort(out.begin(), out.end(), [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
    return out;
}

// A tie is not a new best, and an empty window always gives one. If the board holds 500 from three
// days ago and 500 comes in again, the all-time and weekly answers are false, but the daily one is
// true because the old entry lies before sinceMs.
bool bestSince(const std::vector<ScoreEntry>& list, int64_t score, int64_t sinceMs) {
    for (const auto& e : list) if (e.atMs >= sinceMs && e.score >= score) return false;
    return true;
}
}  // namespace

std::string Leaderboard::filePath() {
    std::string dir = eng::FileLookup::instance().dataDir();
    return (dir.empty() ? std::string(".") : dir) + "/leaderboards.json";
}

std::vector<ScoreEntry> Leaderboard::scores(const std::string& board) { return entriesOf(readFile(), board); }

SubmitResult Leaderboard::submit(const std::string& board, int64_t score, int64_t nowMs) {
    nlohmann::json doc = readFile();
    std::vector<ScoreEntry> list = entriesOf(doc, board);
    SubmitResult r;
    // The bests are worked out before the new score joins the list; afterwards it would tie with
    // itself and never count as one.
    r.allTimeHigh = bestSince(list, score, std::numeric_limits<int64_t>::min());
    r.weeklyHigh = bestSince(list, score, nowMs - 7 * kDayMs);
    r.dailyHigh = bestSince(list, score, nowMs - kDayMs);
    list.push_back({score, nowMs});
    std::stable_sort(list.begin(), list.end(), [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
    // The list is sorted by now, so the lowest scores fall off. A newcomer that ties with the
    // hundredth entry sorts after it and is the one dropped.
    if (list.size() > kKeptScores) list.resize(kKeptScores);
    nlohmann::json arr = nlohmann::json::array();
    for (const auto& e : list) arr.push_back({{"score", e.score}, {"at", e.atMs}});
    doc[board] = arr;

    // Replace the file whole so a crash never leaves half of it.
    std::string path = filePath(), tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << doc.dump(1);
        // Flushing here brings write errors to light before the rename. On failure the old file
        // stays as it was, and the caller still gets the bests.
        if (!out.flush()) {
            ENG_LOG("leaderboard could not be written");
            return r;
        }
    }
    std::error_code ec;
    // The inner block has closed the stream by now, so the complete text is in the temporary file
    // before it takes the real name.
    std::filesystem::rename(tmp, path, ec);
    if (ec) ENG_LOG("leaderboard could not be written: %s", ec.message().c_str());
    return r;
}

}  // namespace kits::desktop
