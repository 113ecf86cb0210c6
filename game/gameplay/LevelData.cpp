/*
 * Turns a parsed property list into a LevelData that can be played even when values are missing or
 * malformed. readLevel() looks up the level's dictionary and reads it through one EntryReader,
 * which logs each problem, substitutes a usable value and remembers that it did so. That memory
 * decides between Ok and Repaired at the end. A level without a dictionary gets the fixed fallback
 * level instead.
 */
#include "gameplay/LevelData.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/Log.h"
#include "base/TextNumber.h"
#include "storage/FileLookup.h"
#include "storage/PropertyList.h"

namespace play {

namespace {

/// Reads numbers of one level, logging each problem once with where it was met.
class EntryReader {
public:
    explicit EntryReader(int level) : level_(level) {}

    bool repaired() const { return repaired_; }

    // Every call marks the level as repaired, so it must not be used for mere notices. Level-wide
    // problems pass an empty where, which drops the separator from the log line.
    void problem(const std::string& where, const std::string& what) {
        repaired_ = true;
        ENG_LOG("level %d: %s%s%s", level_, where.c_str(), where.empty() ? "" : ": ", what.c_str());
    }

    /// The value as a real, or nullopt-like false when it is absent or holds no number.
    bool number(const eng::PlistValue& dict, const char* key, const std::string& where, double& out,
                const std::string& fallback = "0") {
        const eng::PlistValue& v = dict[key];
        // Zeroed first so that callers ignoring the result, such as real(), still get a defined
        // value. The fallback argument is only text for the log; a failed read gives 0, and
        // count() puts in the real substitute itself.
        out = 0;
        if (v.isNone()) {
            problem(where, std::string("missing \"") + key + "\", using " + fallback);
            return false;
        }
        if (v.isNumber() || v.type() == eng::PlistValue::Type::Bool) {
            out = v.asDouble();
        } else if (v.type() == eng::PlistValue::Type::String) {
            if (!eng::textnum::leadingReal(v.asString(), out)) {
                problem(where, std::string("\"") + key + "\" = \"" + v.asString() + "\" is not a number, using " + fallback);
                out = 0;
                return false;
            }
        } else {
            problem(where, std::string("\"") + key + "\" is not a number, using " + fallback);
            return false;
        }
        // Needed before any clamping: NaN compares false with both limits, so std::clamp would
        // pass it through.
        if (!std::isfinite(out)) {
            problem(where, std::string("\"") + key + "\" is not finite, using " + fallback);
            out = 0;
            return false;
        }
        return true;
    }

    float real(const eng::PlistValue& dict, const char* key, const std::string& where) {
        double d = 0;
        number(dict, key, where, d);
        // The clamp is silent: 2e6 becomes 1000000 without a log line and without marking the
        // level as repaired.
        return float(std::clamp(d, -1e6, 1e6));
    }

    /// Counts are read with an integer parse (a "3.7" reads as 3), as the file's authors expect.
    int integer(const eng::PlistValue& dict, const char* key, const std::string& where, bool& present,
                const std::string& fallback = "0") {
        double d = 0;
        present = number(dict, key, where, d, fallback);
        if (!present) return 0;
        const eng::PlistValue& v = dict[key];
        // Text is parsed again as an integer; number() has only established that it begins with a
        // number.
        if (v.type() == eng::PlistValue::Type::String) return v.asInt();
        return eng::textnum::clampToInt(std::trunc(d));
    }

    /// A count of the level; absent or unreadable reads as `fallback`, out of range is clamped.
    int count(const eng::PlistValue& dict, const char* key, int lo, int hi, int fallback) {
        if (dict[key].isNone()) {
            problem("", std::string("missing \"") + key + "\", using " + std::to_string(fallback));
            return fallback;
        }
        bool present = false;
        int n = integer(dict, key, "", present, std::to_string(fallback));
        // The failure has already been logged, so only the 0 left by integer() needs replacing.
        if (!present) return fallback;
        if (n < lo || n > hi) {
            // An out-of-range count goes to the nearest limit, not to the fallback: with limits
            // 1..5 and fallback 1, a 9 becomes 5.
            const int used = std::clamp(n, lo, hi);
            problem("", std::string("\"") + key + "\" = " + std::to_string(n) + " is outside " + std::to_string(lo) +
                            ".." + std::to_string(hi) + ", using " + std::to_string(used));
            n = used;
        }
        return n;
    }

    // Returns the value even when it is no dictionary, so callers must test isDict() before
    // reading from it. The reference points into parent and is good only while parent lives.
    const eng::PlistValue& dict(const eng::PlistValue& parent, const std::string& key, const std::string& where) {
        const eng::PlistValue& v = parent[key];
        if (!v.isDict()) problem(where, "missing dictionary \"" + key + "\"");
        return v;
    }

private:
    int level_;
    bool repaired_ = false;
};

}  // namespace

const char* levelStatusName(LevelStatus s) {
    switch (s) {
        case LevelStatus::Ok: return "ok";
        case LevelStatus::Repaired: return "repaired";
        case LevelStatus::MissingEntry: return "missing entry";
        case LevelStatus::MissingFile: return "missing file";
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // when a new status is not handled.
    return "?";
}

// One plane and one runway, stored at index 1 because runways count from 1. The hint glides 30
// points, from y 760 to 790.
LevelData fallbackLevel() {
    LevelData d;
    d.planeTotal = 1;
    d.runwayCount = 1;
    d.background = 1;
    d.runways[1].roadPos = {320, 500};
    d.runways[1].hintRest = {320, 760};
    d.runways[1].hintGlide = {320, 790};
    return d;
}

LevelStatus readLevel(const eng::PlistValue& file, int level, LevelData& out) {
    const std::string entryKey = eng::textnum::numbered("Level_info_%d", level);
    const eng::PlistValue& entry = file[entryKey];
    if (!entry.isDict()) {
        ENG_LOG("level %d: the level file has no entry \"%s\"; playing a stand-in field", level, entryKey.c_str());
        out = fallbackLevel();
        return LevelStatus::MissingEntry;
    }

    EntryReader rd(level);
    // Starts from defaults so that objects and runways of a level read earlier into out do not
    // survive.
    out = LevelData{};
    out.planeTotal = rd.count(entry, "Plane_Total", 1, kMaxPlaneTotal, 1);
    // This limit also bounds the loop below that indexes out.runways, so it must not exceed what
    // that array holds.
    out.runwayCount = rd.count(entry, "Plane", 1, kMaxRunways, 1);
    // Any number names a background; one without a picture shows the engine's placeholder.
    out.background = rd.count(entry, "BG_INT", INT_MIN, INT_MAX, 1);

    const eng::PlistValue& objects = entry["Object"];
    // An absent "Object" is a valid level without objects; only one of the wrong type counts as a
    // repair. Either way n is 0.
    if (!objects.isNone() && !objects.isDict()) rd.problem("", "\"Object\" is not a dictionary; no objects");
    // The size sets how many keys are tried, so they must run from Obj_1 without gaps. With only
    // Obj_1 and Obj_3 the size is 2: Obj_2 is reported as missing and Obj_3 is never looked up.
    int n = objects.isDict() ? int(objects.size()) : 0;
    if (n > kMaxObjects) {
        rd.problem("", "\"Object\" has " + std::to_string(n) + " entries, keeping the first " +
                           std::to_string(kMaxObjects));
        n = kMaxObjects;
    }
    out.objects.reserve(size_t(n));
    for (int i = 1; i <= n; ++i) {
        const std::string key = eng::textnum::numbered("Obj_%d", i);
        const eng::PlistValue& o = objects[key];
        if (!o.isDict()) {
            rd.problem("Object", "no entry \"" + key + "\"; skipped");
            continue;
        }
        const eng::PlistValue& name = o["Name"];
        if (name.isNone() || name.asString().empty()) {
            rd.problem(key, "missing \"Name\"; skipped");
            continue;
        }
        // The name comes from data, so one that does not point under the assets costs the level
        // this object alone.
        if (!eng::FileLookup::isAssetName(name.asString())) {
            rd.problem(key, "\"Name\" '" + eng::Log::brief(name.asString()) + "' is not a name under the assets; skipped");
            continue;
        }
        LevelObject obj;
        obj.name = name.asString();
        // Unlike a bad name, a bad coordinate keeps the object: the value is logged and read as 0.
        obj.pos = {rd.real(o, "POSX", key), rd.real(o, "POSY", key)};
        obj.rotation = rd.real(o, "Rotation", key);
        out.objects.push_back(std::move(obj));
    }

    for (int r = 1; r <= out.runwayCount; ++r) {
        const std::string roadKey = eng::textnum::numbered("Road_pos_%d", r);
        const std::string hintKey = eng::textnum::numbered("Hint_pos_%d", r);
        const eng::PlistValue& road = rd.dict(entry, roadKey, "");
        const eng::PlistValue& hint = rd.dict(entry, hintKey, "");
        RunwayPlacement& p = out.runways[r];
        // Without its dictionary a runway keeps the default placement; dict() has already logged
        // the loss.
        if (road.isDict()) {
            p.roadPos = {rd.real(road, "Pos_X", roadKey), rd.real(road, "Pos_Y", roadKey)};
            // Keys match by exact spelling: runways use "Roation" where objects use "Rotation", so
            // code and level data must change together.
            p.roadRotation = rd.real(road, "Roation", roadKey);
        }
        if (hint.isDict()) {
            p.hintRest = {rd.real(hint, "Pos_X", hintKey), rd.real(hint, "Pos_Y", hintKey)};
            // Runway 2's hint blinks in place and has no glide point.
            if (r != 2 || hint.has("Pos_X1")) {
                p.hintGlide = {rd.real(hint, "Pos_X1", hintKey), rd.real(hint, "Pos_Y1", hintKey)};
            } else {
                // Copying the rest point keeps runway 2 from being marked as repaired. On another
                // runway a missing glide coordinate is logged and read as 0.
                p.hintGlide = p.hintRest;
            }
            p.hintRotation = rd.real(hint, "Roation", hintKey);
        }
    }
    // A single logged problem is enough for Repaired, even though the level is complete enough to
    // play.
    return rd.repaired() ? LevelStatus::Repaired : LevelStatus::Ok;
}

}  // namespace play
