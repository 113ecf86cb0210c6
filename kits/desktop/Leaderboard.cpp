#include "desktop/Leaderboard.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/Log.h"
#include "storage/FileLookup.h"

namespace kits::desktop {

namespace {
constexpr size_t kKeptScores = 100;
constexpr int64_t kDayMs = 24LL * 3600 * 1000;

nlohmann::json readFile() {
    std::ifstream in(Leaderboard::filePath(), std::ios::binary);
    if (!in) return nlohmann::json::object();
    std::stringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) {
        // Keep the broken file for a look rather than overwrite it.
        std::error_code ec;
        std::filesystem::rename(Leaderboard::filePath(), Leaderboard::filePath() + ".corrupt", ec);
        ENG_LOG("leaderboard file unreadable, set aside as leaderboards.json.corrupt");
        return nlohmann::json::object();
    }
    return doc;
}

std::vector<ScoreEntry> entriesOf(const nlohmann::json& doc, const std::string& board) {
    std::vector<ScoreEntry> out;
    auto it = doc.find(board);
    if (it == doc.end() || !it->is_array()) return out;
    for (const auto& e : *it) {
        if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer()) continue;
        ScoreEntry s;
        s.score = e["score"].get<int64_t>();
        s.atMs = e.value("at", int64_t(0));
        out.push_back(s);
    }
    std::stable_sort(out.begin(), out.end(), [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
    return out;
}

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
    r.allTimeHigh = bestSince(list, score, std::numeric_limits<int64_t>::min());
    r.weeklyHigh = bestSince(list, score, nowMs - 7 * kDayMs);
    r.dailyHigh = bestSince(list, score, nowMs - kDayMs);
    list.push_back({score, nowMs});
    std::stable_sort(list.begin(), list.end(), [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
    if (list.size() > kKeptScores) list.resize(kKeptScores);
    nlohmann::json arr = nlohmann::json::array();
    for (const auto& e : list) arr.push_back({{"score", e.score}, {"at", e.atMs}});
    doc[board] = arr;

    // Replace the file whole so a crash never leaves half of it.
    std::string path = filePath(), tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << doc.dump(1);
        if (!out.flush()) {
            ENG_LOG("leaderboard could not be written");
            return r;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) ENG_LOG("leaderboard could not be written: %s", ec.message().c_str());
    return r;
}

}  // namespace kits::desktop
