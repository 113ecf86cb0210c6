/*
 * Runs script lines against the headless game. runStream feeds lines to runLine, which splits them
 * into words for dispatch; dispatch handles the timing commands itself and passes the others to a
 * handler by kind. The handlers answer with a Result: -1 carries on, 0 quits, 1 is a command that
 * failed and 2 a line that was wrong. Inspection commands print JSON and leave it in last_, where
 * a later expect looks, so an inspection has to come first.
 */
#include "driver/Driver.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <istream>
#include <ostream>
#include <thread>
#include <variant>

#include "World.h"
#include "app/Application.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "driver/Expect.h"
#include "driver/Inspect.h"
#include "shell/SceneRegistry.h"
#include "driver/StateTable.h"
#include "scene/Scene.h"
#include "shell/GameState.h"
#include "storage/PreferenceStore.h"

using nlohmann::json;

namespace {

using Result = Driver::Result;
// The default Result has exit -1, so success means carrying on; 0 is kept for quit.
Result ok() { return {}; }
Result bad(std::string why) { return {2, std::move(why)}; }
Result failed(std::string why) { return {1, std::move(why)}; }

template <class T>
bool number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // from_chars reads "nan" and "inf" for floating types. A NaN would slip through a test such as
    // s < 0 || s > kMaxWaitSeconds, where both comparisons are false, so it is refused here.
    return !text.empty() && ec == std::errc() && p == end && (!std::is_floating_point_v<T> || std::isfinite(double(out)));
}

// The words are joined by single spaces, so the spacing of the line as written is lost; expect
// cuts its value from lineText_ instead. With from past the last word the result is empty.
std::string joined(const std::vector<eng::ScriptWord>& w, size_t from) {
    std::string s;
    for (size_t i = from; i < w.size(); ++i) {
        if (i > from) s += ' ';
        s += w[i].text;
    }
    return s;
}

// The bound covers both words, so callers may pass a line that is too short. p.x may be set even
// when the second number fails.
bool point(const std::vector<eng::ScriptWord>& w, size_t at, eng::Vec2& p) {
    return at + 1 < w.size() && number(w[at].text, p.x) && number(w[at + 1].text, p.y);
}

// Longer runs are a typo, not a test: a year of virtual time, whose frames count exactly.
constexpr double kMaxWaitSeconds = 365.0 * 24 * 3600;
// The seconds are cast before the multiplication, which gives 31536000 times the frame rate in
// whole numbers.
constexpr int64_t kMaxFrames = int64_t(kMaxWaitSeconds) * eng::VirtualClock::kFramesPerSecond;

const std::vector<std::string> kNetworks = {"ADMOB", "UNITY", "APPLOVIN", "STARTAPP", "*"};

}  // namespace

// The application, the runner and both streams are held by reference and must outlive the driver.
Driver::Driver(eng::Application& app, eng::HeadlessRunner& runner, std::ostream& out, std::ostream& err)
    : app_(app), runner_(runner), out_(out), err_(err) {}

// Flushed after each object so that a program reading through a pipe gets the answer before it
// sends its next line. Without the replace handler, dump would throw on text that is not UTF-8.
void Driver::print(json j) {
    out_ << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    out_.flush();
    last_ = std::move(j);
}

// Plain json sorts its keys, so the ordered object is dumped directly to keep its order in the
// output. last_ has the plain type and is filled by parsing that same text.
void Driver::printOrdered(const nlohmann::ordered_json& j) {
    const std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace);
    out_ << text << '\n';
    out_.flush();
    last_ = json::parse(text);
}

// Blank lines and commands that carry on both give nullopt. A value is a status, and the caller
// decides whether it ends the run.
std::optional<int> Driver::runLine(std::string_view line, int lineNumber) {
    eng::ScriptLine parsed = eng::parseScriptLine(line);
    Result r;
    if (!parsed.ok()) r = bad(parsed.error);
    else if (parsed.empty()) return std::nullopt;
    else {
        // Stored before dispatch because expect reads its value and its failure message from here.
        lineText_ = std::string(line);
        // A command that throws (outside text no JSON can hold, a library's complaint) is a
        // failed line with its reason, never the end of the program.
        try {
            r = dispatch(parsed.words);
        } catch (const std::exception& e) {
            r = failed(std::string("the command failed: ") + e.what());
        }
    }
    if (r.exit < 0) return std::nullopt;
    // quit arrives here with 0 and no message, so it prints nothing.
    if (r.exit != 0 || !r.message.empty()) {
        err_ << "line " << lineNumber << ": " << r.message << '\n';
        err_.flush();
    }
    return r.exit;
}

int Driver::runStream(std::istream& in, OnFailure onFailure) {
    std::string line;
    int number = 0;
    int firstFailure = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so the number in a message matches the line in the script.
        ++number;
        auto status = runLine(line, number);
        if (!status) continue;
        // A quit doesn't clear earlier failures: under GoOn, a line that failed with 2 followed by
        // quit gives 2.
        if (*status == 0) return firstFailure;  // quit
        if (onFailure == OnFailure::Stop) return *status;
        if (firstFailure == 0) firstFailure = *status;
    }
    // getline stops both at the end of the input and on a read error; bad() tells them apart, so a
    // script cut short doesn't count as a success. The 1 returned here replaces an earlier
    // failure's status.
    if (in.bad()) {
        err_ << "line " << number + 1 << ": the script could not be read further\n";
        return 1;
    }
    return firstFailure;
}

void Driver::runForever() {
    // Paced at the frame rate so an idle game does not spin a core.
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        runner_.frame();
        // Each deadline follows from the one before and not from the present time, so after a slow
        // frame the next sleeps are shorter until the pace is regained.
        next += std::chrono::microseconds(1000000 / eng::VirtualClock::kFramesPerSecond);
        std::this_thread::sleep_until(next);
    }
}

Driver::Result Driver::dispatch(const Words& w) {
    // runLine returns early for a line without words, so w[0] exists.
    const std::string& cmd = w[0].text;
    size_t n = w.size() - 1;  // arguments

    if (cmd == "wait") {
        double s = 0;
        if (n != 1 || !number(w[1].text, s) || s < 0 || s > kMaxWaitSeconds)
            return bad("wait needs seconds from 0 to " + std::to_string(int64_t(kMaxWaitSeconds)) + " (a year)");
        // Rounds to the nearest frame, so a wait of less than half a frame runs none.
        runner_.frames(std::llround(s * eng::VirtualClock::kFramesPerSecond));
        return ok();
    }
    if (cmd == "frames") {
        int64_t f = 0;
        if (n != 1 || !number(w[1].text, f) || f < 0 || f > kMaxFrames)
            return bad("frames needs a count from 0 to " + std::to_string(kMaxFrames) + " (a year)");
        runner_.frames(f);
        return ok();
    }
    if (cmd == "clock") {
        int64_t ms = 0;
        if (n != 1 || !number(w[1].text, ms) || ms < 0 || ms > eng::VirtualClock::kMaxWallMs)
            return bad("clock needs milliseconds since the epoch, 0 to " + std::to_string(eng::VirtualClock::kMaxWallMs) +
                       " (the year 9999)");
        runner_.clock().setWallMs(ms);
        return ok();
    }
    // A name added to one of these lists needs its own branch in the handler too: input, shortcut,
    // inspect and outside each treat any name they don't test for as their last command, so a
    // forgotten "foo" in this list would act as foreground.
    if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap" || cmd == "drag" || cmd == "back" || cmd == "key" ||
        cmd == "background" || cmd == "foreground")
        return input(w);
    if (cmd == "play" || cmd == "goto" || cmd == "set") return shortcut(w);
    if (cmd == "dump" || cmd == "find" || cmd == "state" || cmd == "prefs" || cmd == "log" || cmd == "audio" ||
        cmd == "calls" || cmd == "screenshot" || cmd == "echo" || cmd == "stats" || cmd == "store")
        return inspect(w);
    if (cmd == "ads" || cmd == "ad-result" || cmd == "host" || cmd == "open-url" || cmd == "network" ||
        cmd == "signed-in")
        return outside(w);
    if (cmd == "expect") return expect(w);
    if (cmd == "setpref") return setPref(w);
    if (cmd == "quit") {
        if (n != 0) return bad("quit takes no arguments");
        // Not ok(), whose -1 would let the run go on.
        return {0, ""};
    }
    return bad("unknown command '" + cmd + "'");
}

Driver::Result Driver::input(const Words& w) {
    const std::string& cmd = w[0].text;
    size_t n = w.size() - 1;
    eng::Vec2 a, b;
    if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
        if (n != 2 || !point(w, 1, a)) return bad(cmd + " needs X Y");
        if (cmd == "down") runner_.touchDown(a);
        else if (cmd == "move") runner_.touchMove(a);
        else if (cmd == "up") runner_.touchUp(a);
        else {
            // The frame in between lets the game run once with the finger down. No frame follows
            // the release; the script has to step one with wait or frames.
            runner_.touchDown(a);
            runner_.frame();
            runner_.touchUp(a);
        }
        return ok();
    }
    if (cmd == "drag") {
        int steps = 10;
        // n is tested before w[5] is read, since the step count is optional.
        if ((n != 4 && n != 5) || !point(w, 1, a) || !point(w, 3, b) || (n == 5 && (!number(w[5].text, steps) || steps < 1)))
            return bad("drag needs X1 Y1 X2 Y2 [N >= 1]");
        runner_.touchDown(a);
        // "drag 0 0 100 0 4" moves to 25, 50, 75 and 100, with a frame before each move. Together
        // with the frame before the release that makes N + 1 frames, 11 for the default of 10
        // steps.
        for (int i = 1; i <= steps; ++i) {
            runner_.frame();
            float t = float(i) / float(steps);
            runner_.touchMove(a + (b - a) * t);
        }
        runner_.frame();
        runner_.touchUp(b);
        return ok();
    }
    if (cmd == "key") {
        // A wrong number of words and an unknown key both end as nullopt, so one message serves
        // both.
        auto key = n == 1 ? eng::desktopKeyNamed(w[1].text) : std::nullopt;
        if (!key) return bad("key needs a key name: " + eng::desktopKeyNames());
        runner_.desktopKey(*key);
        return ok();
    }
    if (n != 0) return bad(cmd + " takes no arguments");
    if (cmd == "back") {
        // Press and release come with no frame between them, unlike a tap.
        runner_.key(eng::KeyCode::Back, true);
        runner_.key(eng::KeyCode::Back, false);
    } else if (cmd == "background") {
        app_.didEnterBackground();
    } else {
        app_.willEnterForeground();
    }
    return ok();
}

Driver::Result Driver::shortcut(const Words& w) {
    const std::string& cmd = w[0].text;
    size_t n = w.size() - 1;
    auto& director = eng::Director::instance();
    if (cmd == "play") {
        int level = 0;
        if (n != 1 || !number(w[1].text, level) || level < 1) return bad("play needs a level number >= 1");
        // Looked up before Which_Level is touched, so a missing screen leaves the level as it was.
        const SceneEntry* e = findScene("Play_area");
        if (!e) return failed("this build has no Play_area screen");
        // Set before create(), so that a scene reading the level while it is built finds the new
        // one.
        Which_Level = level;
        director.replaceScene(e->create());
        return ok();
    }
    if (cmd == "goto") {
        if (n != 1) return bad("goto needs a screen class");
        const SceneEntry* e = findScene(w[1].text);
        if (!e) {
            std::string known;
            for (const SceneEntry& s : sceneTable()) known += std::string(known.empty() ? "" : ", ") + s.className;
            return failed("no screen class '" + w[1].text + "' (known: " + (known.empty() ? "none" : known) + ")");
        }
        eng::Scene* scene = e->create();
        if (!scene) return failed("the " + w[1].text + " screen could not be built");
        // The scene table, not the script, decides whether the scene is pushed or replaces the
        // running one.
        if (e->pushed) director.pushScene(scene);
        else director.replaceScene(scene);
        return ok();
    }
    // set NAME VALUE
    if (n < 2) return bad("set needs NAME VALUE");
    // VALUE may span several words. Bad names, constants and bad values all give status 2, as
    // errors in the line.
    switch (setState(w[1].text, joined(w, 2))) {
        case SetResult::Ok: return ok();
        case SetResult::UnknownName: return bad("set: no variable '" + w[1].text + "' (see `state`)");
        case SetResult::ReadOnly: return bad("set: '" + w[1].text + "' is a constant");
        case SetResult::BadValue: return bad("set: '" + joined(w, 2) + "' is not a value for " + w[1].text);
    }
    return ok();
}

// Each command that succeeds prints exactly one object, which becomes what expect checks; that
// includes echo. The three commands that take arguments come first, ahead of the test that refuses
// arguments for the rest.
Driver::Result Driver::inspect(const Words& w) {
    const std::string& cmd = w[0].text;
    size_t n = w.size() - 1;
    if (cmd == "echo") {
        print({{"echo", joined(w, 1)}});
        return ok();
    }
    if (cmd == "find") {
        NodeFilters filters;
        for (size_t i = 1; i < w.size(); ++i) {
            auto eq = w[i].text.find('=');
            std::string field = eq == std::string::npos ? "" : w[i].text.substr(0, eq);
            if (!isFilterField(field)) return bad("find needs FIELD=VALUE with FIELD one of image, text, name, tag, type, class");
            // Only the first '=' splits the word: "text=a=b" looks for the value "a=b" in the
            // field text.
            filters.emplace_back(field, w[i].text.substr(eq + 1));
        }
        print(dumpScene(filters, runner_.clock().elapsedSeconds()));
        return ok();
    }
    if (cmd == "screenshot") {
        if (n != 1) return bad("screenshot needs a file");
        bool shot = runner_.screenshot(w[1].text);
        // Printed before the failure is reported, so a session that goes on can still check that
        // ok is false.
        print({{"screenshot", w[1].text}, {"ok", shot}});
        if (!shot) return failed("screenshot to '" + w[1].text + "' failed");
        return ok();
    }
    if (n != 0) return bad(cmd + " takes no arguments");
    if (cmd == "dump") {
        print(dumpScene({}, runner_.clock().elapsedSeconds()));
    } else if (cmd == "state") {
        print(stateJson());
    } else if (cmd == "prefs") {
        // Starts as an object, so that an empty store prints {} and not null.
        json j = json::object();
        for (const auto& [key, value] : eng::PreferenceStore::instance().all()) {
            json v;
            // The visitor assigns whichever type the variant holds, so a stored bool becomes a
            // JSON bool and a string a JSON string.
            std::visit([&](const auto& x) { v = x; }, value);
            j[key] = {{"type", eng::PreferenceStore::typeName(value)}, {"value", v}};
        }
        print(std::move(j));
    } else if (cmd == "store") {
        // Commits handed to the disk and those on it; the frames wait for the rest.
        auto& store = eng::PreferenceStore::instance();
        print({{"store",
                {{"commits", store.commitsSubmitted()}, {"durable", store.commitsDurable()}, {"memoryOnly", store.memoryOnly()}}}});
    } else if (cmd == "log") {
        print({{"log", eng::Log::takeLines()}});
    } else if (cmd == "stats") {
        printOrdered(takeFrameStats());
    } else if (cmd == "audio") {
        auto& audio = eng::Audio::instance();
        // May hold nothing, which prints as null instead of dropping the key, so "expect music ==
        // null" can check for silence.
        const auto& music = audio.currentMusic();
        print({{"effects", audio.takeEffects()},
               {"music", music ? json(*music) : json(nullptr)},
               {"musicVolume", audio.musicVolume()},
               {"effectsVolume", audio.effectsVolume()}});
    } else {
        print({{"calls", kits::World::instance().takeCalls()}});
    }
    return ok();
}

// Each command checks its words in full before it changes the world, so a refused line has no
// effect. The count is tested first because arg indexes the words without a bound.
Driver::Result Driver::outside(const Words& w) {
    const std::string& cmd = w[0].text;
    size_t n = w.size() - 1;
    auto& world = kits::World::instance();
    auto arg = [&](size_t i) -> const std::string& { return w[i].text; };
    if (cmd == "ads") {
        if (n != 3 || std::find(kNetworks.begin(), kNetworks.end(), arg(1)) == kNetworks.end() ||
            (arg(3) != "fill" && arg(3) != "empty"))
            return bad("ads needs NETWORK (ADMOB, UNITY, APPLOVIN, STARTAPP or *) PLACEMENT fill|empty");
        world.setFill(arg(1), arg(2), arg(3) == "fill");
    } else if (cmd == "ad-result") {
        if (n != 1 || (arg(1) != "earn" && arg(1) != "skip" && arg(1) != "fail")) return bad("ad-result needs earn|skip|fail");
        world.adResult = arg(1) == "earn" ? kits::AdResult::Earn : arg(1) == "skip" ? kits::AdResult::Skip : kits::AdResult::Fail;
    } else if (cmd == "host") {
        if (n != 2) return bad("host needs METHOD absent|present|true|false");
        // The third word chooses the setting as well as its value: absent and present go to one
        // setter, true and false to the other.
        if (arg(2) == "absent" || arg(2) == "present") world.setHostMethodPresent(arg(1), arg(2) == "present");
        else if (arg(2) == "true" || arg(2) == "false") world.setHostMethodResult(arg(1), arg(2) == "true");
        else return bad("host needs METHOD absent|present|true|false");
    } else if (cmd == "open-url") {
        if (n != 1 || (arg(1) != "ok" && arg(1) != "fail")) return bad("open-url needs ok|fail");
        world.openUrlOk = arg(1) == "ok";
    } else if (cmd == "network") {
        if (n != 1 || (arg(1) != "up" && arg(1) != "down")) return bad("network needs up|down");
        world.networkUp = arg(1) == "up";
    } else {
        if (n != 1 || (arg(1) != "yes" && arg(1) != "no")) return bad("signed-in needs yes|no");
        world.signedIn = arg(1) == "yes";
    }
    return ok();
}

Driver::Result Driver::expect(const Words& w) {
    if (w.size() < 4) return bad("expect needs PATH OP VALUE");
    if (!isExpectOperator(w[2].text)) return bad("expect: unknown operator '" + w[2].text + "' (== != < <= > >= ~)");
    // last_ survives commands that print nothing, so several expects can check one object. It
    // doesn't follow the game: after more frames, inspect again to see new values.
    if (!last_) return failed("expect before any inspection command: nothing to check");
    // The value is the rest of the line as written, so JSON with quotes in it stays intact.
    std::string value = lineText_.substr(w[3].begin, w.back().end - w[3].begin);
    ExpectOutcome r = evaluateExpect(*last_, w[1].text, w[2].text, value);
    // Status 2 marks a check that was badly written, 1 a check that was understood and didn't
    // hold.
    switch (r.kind) {
        case ExpectOutcome::Pass: return ok();
        case ExpectOutcome::BadArguments: return bad("expect: " + r.message);
        case ExpectOutcome::Fail: return failed("expect failed: " + lineText_ + " (" + r.message + ")");
    }
    return ok();
}

Driver::Result Driver::setPref(const Words& w) {
    // setpref KEY bool|int|float|string VALUE: puts a key straight into the store and flushes.
    if (w.size() < 4) return bad("setpref needs KEY bool|int|float|string VALUE");
    const std::string& key = w[1].text;
    const std::string& type = w[2].text;
    // The value is checked against its type before any setter runs, so a refused line leaves the
    // store alone.
    std::string value = joined(w, 3);
    auto& store = eng::PreferenceStore::instance();
    if (type == "bool") {
        if (value != "true" && value != "false") return bad("setpref: a bool is true or false");
        store.setBool(key, value == "true");
    } else if (type == "int") {
        int v = 0;
        // The whole value must be a number, so "1.5" and "1 2" are both refused.
        if (!number(value, v)) return bad("setpref: '" + value + "' is not an int");
        store.setInt(key, v);
    } else if (type == "float") {
        float v = 0;
        if (!number(value, v)) return bad("setpref: '" + value + "' is not a float");
        store.setFloat(key, v);
    } else if (type == "string") {
        store.setString(key, value);
    } else {
        return bad("setpref: type must be bool, int, float or string");
    }
    // Both steps must succeed, and a failed flush skips the wait. The setter has already run by
    // then, so this failure doesn't undo it.
    if (!store.flush() || !store.waitDurable(60000)) return failed("setpref: the store could not be written");
    return ok();
}
