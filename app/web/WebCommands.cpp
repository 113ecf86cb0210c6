/*
 * Turns one line of text into one JSON object about the running game. run() passes the line to
 * answer(), which splits it with the script reader, picks a branch by the first word and returns a
 * JSON value for run() to write out as text. A bad line takes the same path back, as an object
 * with an "error" key. The scene, state and frame-time answers come from the driver's inspection
 * functions, while the preferences and frame answers are put together here from engine singletons.
 */
#include "WebCommands.h"

#include <variant>

#include <nlohmann/json.hpp>

#include "World.h"
#include "WebAudioDevice.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "driver/Inspect.h"
#include "driver/StateTable.h"
#include "headless/ScriptReader.h"
#include "storage/PreferenceStore.h"

using json = nlohmann::json;

namespace webcommands {

namespace {

json error(const std::string& why) { return {{"error", why}}; }

json prefsJson() {
    json j = json::object();
    for (const auto& [key, value] : eng::PreferenceStore::instance().all()) {
        json v;
        // The generic lambda is compiled for each type the variant can hold, so the assignment
        // gives v the matching JSON type.
        std::visit([&](const auto& x) { v = x; }, value);
        j[key] = {{"type", eng::PreferenceStore::typeName(value)}, {"value", v}};
    }
    return j;
}

json frameJson() {
    auto& d = eng::Director::instance();
    return {{"frameSize", {d.frameSize().width, d.frameSize().height}},
            {"visibleSize", {d.visibleSize().width, d.visibleSize().height}},
            {"frames", d.frames()},
            {"time", d.time()},
            {"loopRunning", d.isLoopRunning()},
            // The screen, cheaply: a page that times its load asks often.
            {"scene", sceneClass(d.upcomingScene())},
            {"transition", d.isTransitioning()},
            {"audioContext", eng::WebAudioDevice::contextState()}};
}

json answer(const std::string& line) {
    eng::ScriptLine parsed = eng::parseScriptLine(line);
    if (!parsed.ok()) return error(parsed.error);
    // Must come before w[0] is read below.
    if (parsed.empty()) return error("no command");
    const auto& w = parsed.words;
    const std::string& cmd = w[0].text;
    const double seconds = eng::Director::instance().time();
    if (cmd == "echo") {
        std::string text;
        // The space goes before the second and later words only, so `echo a b` answers "a b".
        for (size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i].text;
        return {{"echo", text}};
    }
    if (cmd == "find") {
        NodeFilters filters;
        for (size_t i = 1; i < w.size(); ++i) {
            // Splits at the first '=' only: `text=a=b` filters field "text" by the value "a=b". A
            // word without '=' gets an empty field name and goes through the same check.
            auto eq = w[i].text.find('=');
            std::string field = eq == std::string::npos ? "" : w[i].text.substr(0, eq);
            if (!isFilterField(field)) return error("find needs FIELD=VALUE with FIELD one of image, text, name, tag, type, class");
            filters.emplace_back(field, w[i].text.substr(eq + 1));
        }
        return dumpScene(filters, seconds);
    }
    // The commands that accept further words, echo and find, have to be handled above this check.
    if (w.size() != 1) return error(cmd + " takes no arguments");
    if (cmd == "dump") return dumpScene({}, seconds);
    if (cmd == "state") return stateJson();
    if (cmd == "prefs") return prefsJson();
    if (cmd == "log") return {{"log", eng::Log::takeLines()}};
    if (cmd == "frame") return frameJson();
    // takeFrameStats() returns ordered_json, a different type from json, so it is converted by way
    // of its text. The keys lose their order in this step.
    if (cmd == "stats") return json::parse(takeFrameStats().dump());
    if (cmd == "audio") {
        auto& audio = eng::Audio::instance();
        const auto& music = audio.currentMusic();
        return {{"effects", audio.takeEffects()},
                {"music", music ? json(*music) : json(nullptr)},
                {"musicVolume", audio.musicVolume()},
                {"effectsVolume", audio.effectsVolume()}};
    }
    if (cmd == "calls") return {{"calls", kits::World::instance().takeCalls()}};
    return error("unknown command '" + cmd + "' (dump, find, state, prefs, log, audio, calls, frame, stats, echo)");
}

}  // namespace

std::string run(const std::string& line) {
    // Indent -1 keeps the answer on one line. The replace handler puts U+FFFD in place of invalid
    // UTF-8, where the default handler would throw.
    return answer(line).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace webcommands
