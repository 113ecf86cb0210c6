/*
 * Checks a parsed level file and returns its faults as a list of problems, each tied to a level
 * number or to 0 for the file. checkLevelFile drives it: readLevel turns each level's entry into a
 * Level, and only an entry read without fault goes on to the geometric checks in checkLayout and,
 * when a terrain is given, to checkGround. Runways, hints and objects become polygons there, so
 * most layout rules come down to overlap, distance and containment tests. checkRoute compares
 * levels with each other and runs only when all of them could be read. The checks append to one
 * shared vector, which is sorted by level at the end.
 */
#include "LevelRules.h"
#include "Terrain.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "Shapes.h"

namespace levels {

namespace {

// --- What the play scene and the art fix (the generator's catalogue holds the same) ---

constexpr Box kScreen{0, 0, 640, 1136};
// Planes count as in the field when they touch it; runways must lie in it, clipped to the
// 640 points that are always visible.
constexpr Box kField{100, 100, 670, 1100};
// Outlines of runways and hint sweeps are held to this box, while approach points and approach
// lanes use kField, which reaches 30 points further right.
constexpr Box kPlayArea{100, 100, 640, 1100};
// HUD texts and buttons along the top edge (with room for the drop on very tall screens).
// The pause button's zone reaches down over the fast-forward button below it.
constexpr Box kHudZones[] = {{150, 900, 470, 1136}, {490, 1020, 640, 1136}, {0, 930, 110, 1136}};

// The limits on runways, planes and objects are applied while reading, so breaking one keeps the
// level from the layout checks. kMinObjects is tested in checkLayout instead, so a bare field is
// still checked for its other faults.
constexpr int kMaxRunways = 3;
constexpr int kMaxPlaneTotal = 30;
constexpr int kMaxObjects = 49;
constexpr int kMinObjects = 3;
constexpr int kBackgrounds = 10;
constexpr double kHintSide = 90;
constexpr double kHintNear = 60;  // farthest a hint may sit from its runway
constexpr double kCorridorWidth = 60;  // about a plane's width
constexpr int kStripApproachSpread = 45;  // degrees either side of a strip's axis

// Width and height of each object image at rotation 0. The keys are also the list of allowed
// names: readLevel refuses a name that is not here, so a new image needs an entry before a level
// can use it.
const std::map<std::string, Pt>& objectSizes() {
    static const std::map<std::string, Pt> sizes = {
        {"Obj_Tree_1.png", {70, 70}},   {"Obj_Tree_2.png", {60, 60}},     {"Obj_Pine.png", {60, 60}},
        {"Obj_Pine_Snow.png", {60, 60}}, {"Obj_Palm.png", {80, 80}},      {"Obj_Bush.png", {40, 40}},
        {"Obj_Rock.png", {50, 40}},      {"Obj_Cactus.png", {40, 50}},    {"Obj_Flowers.png", {50, 40}},
        {"Obj_Haystack.png", {50, 50}},  {"Obj_House_1.png", {80, 70}},   {"Obj_House_2.png", {90, 80}},
        {"Obj_Building.png", {100, 100}}, {"Obj_Hangar.png", {120, 90}},  {"Obj_Tower.png", {60, 60}},
        {"Obj_Fuel_Tank.png", {60, 60}}, {"Obj_Truck.png", {40, 70}},     {"Obj_Boat_1.png", {40, 90}},
        {"Obj_Boat_2.png", {50, 110}},   {"Obj_Snowman.png", {40, 40}},   {"Obj_Lighthouse.png", {50, 50}},
        {"Obj_Windsock.png", {40, 40}},
    };
    return sizes;
}

// On backgrounds 4 and 8 runways are drawn at scale 1 instead of 1.5 and hints at 0.6 of their
// side, 54 points instead of 90. Both sizes hang on this one test, so they change together.
bool smallRunways(int bg) { return bg == 4 || bg == 8; }
double runwayScale(int bg) { return smallRunways(bg) ? 1.0 : 1.5; }
double hintSide(int bg) { return kHintSide * (smallRunways(bg) ? 0.6 : 1.0); }

// Runway image size at scale 1: strips, narrow strips on background 7, the helipad.
Pt runwayImage(int slot, int bg) {
    // Slot 2 is tested first, so the helipad keeps its size on background 7 too. There slot 1 is
    // 100 wide and slot 3 is 80.
    if (slot == 2) return {84, 82};
    if (bg == 7) return {slot == 1 ? 100.0 : 80.0, 275};
    return {160, 275};
}

// Guide dots in the image's own space, in the order a landing plane flies them.
std::vector<Pt> runwayDotsLocal(int slot, int bg) {
    if (slot == 2) return {{42, 41}};
    std::vector<Pt> out;
    // Ten dots run down the middle of the strip from y = 250 to y = 25. The order matters:
    // approachOpen takes the first one as the landing target.
    double x = runwayImage(slot, bg).x / 2;
    for (int k = 0; k < 10; ++k) out.push_back({x, 250.0 - 25.0 * k});
    return out;
}

// --- Reading the file ---------------------------------------------------------------

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// A number as the game reads it: a plist integer or real, or text that is wholly a number.
std::optional<double> number(const eng::PlistValue& v) {
    if (v.isNumber()) {
        // Infinite and not-a-number values are refused here and in the text branch, so the range
        // tests and the geometry further on see finite numbers only.
        double d = v.asDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (v.type() != eng::PlistValue::Type::String) return std::nullopt;
    std::string s = v.asString();
    const char* begin = s.c_str();
    char* end = nullptr;
    // strtod sets errno only on failure and leaves an older value in place, so it is cleared
    // first. Blanks around the number are accepted: "12 " reads as 12, while "12a" and "" are
    // refused.
    errno = 0;
    double d = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(d)) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end != '\0') return std::nullopt;
    return d;
}

// slot is the number from the file's key, 1 to 3, and it decides the shape: 2 is the helipad, the
// others are strips. pos is the middle of the image.
struct Runway {
    int slot;
    Pt pos;
    double rotation;
};

// A hint holds no runway number; it belongs to the runway at the same index in Level.
struct Hint {
    Pt a, b;
    double rotation;
};

struct Object {
    std::string name;
    Pt pos;
    double rotation;
};

// Once readLevel returns it, hints and runways have the same length and runways[i] has slot i + 1.
// checkLayout indexes one by the other and relies on this.
struct Level {
    int number = 0;
    int planeTotal = 0;
    int background = 0;
    std::vector<Runway> runways;
    std::vector<Hint> hints;
    std::vector<Object> objects;
};

// Gathers faults for one level without stopping at the first. The getters report a problem and
// return 0 or null, so reading goes on and one pass lists several faults; ok_ never turns true
// again, so those zeros do not reach the later checks. The problem vector is held by reference and
// has to outlive the reader.
class LevelReader {
public:
    LevelReader(int n, std::vector<Problem>& problems) : n_(n), problems_(problems) {}

    bool ok() const { return ok_; }

    void fail(const std::string& text) {
        problems_.push_back({n_, text});
        ok_ = false;
    }

    double num(const eng::PlistValue& dict, const std::string& owner, const std::string& key) {
        if (!dict.has(key)) {
            fail(quoted(owner) + " has no " + quoted(key));
            return 0;
        }
        auto v = number(dict[key]);
        if (!v) {
            fail(quoted(owner) + " " + quoted(key) + " is not a number");
            return 0;
        }
        return *v;
    }

    // Accepts a whole number from lo to hi, both included; 3.0 counts as 3. The range is tested on
    // the double before the cast to int, so a value too large for an int is never returned.
    int count(const eng::PlistValue& level, const std::string& key, int lo, int hi) {
        if (!level.has(key)) {
            fail("key " + quoted(key) + " missing");
            return 0;
        }
        auto v = number(level[key]);
        if (!v || *v != std::floor(*v)) {
            fail(quoted(key) + " is not a whole number");
            return 0;
        }
        if (*v < lo || *v > hi) {
            fail(quoted(key) + " is " + std::to_string(static_cast<long long>(*v)) + ", must be " +
                 std::to_string(lo) + " to " + std::to_string(hi));
            return 0;
        }
        return static_cast<int>(*v);
    }

    // The pointer leads into the parent's own data, so it is valid only as long as the parent is.
    const eng::PlistValue* dict(const eng::PlistValue& parent, const std::string& key) {
        if (!parent.has(key)) {
            fail("key " + quoted(key) + " missing");
            return nullptr;
        }
        if (!parent[key].isDict()) {
            fail(quoted(key) + " is not a dictionary");
            return nullptr;
        }
        return &parent[key];
    }

private:
    int n_;
    std::vector<Problem>& problems_;
    bool ok_ = true;
};

std::optional<Level> readLevel(int n, const eng::PlistValue& entry, std::vector<Problem>& problems) {
    LevelReader r(n, problems);
    Level lv;
    lv.number = n;
    lv.planeTotal = r.count(entry, "Plane_Total", 1, kMaxPlaneTotal);
    // A faulty count comes back as 0, so the runway loop below does not run and no further faults
    // are reported for roads and hints.
    int runways = r.count(entry, "Plane", 1, kMaxRunways);
    lv.background = r.count(entry, "BG_INT", 1, kBackgrounds);

    if (const eng::PlistValue* objects = r.dict(entry, "Object")) {
        size_t total = objects->size();
        if (total > static_cast<size_t>(kMaxObjects))
            r.fail("more than " + std::to_string(kMaxObjects) + " objects (" + std::to_string(total) + ")");
        // The game looks objects up as Obj_1 ... Obj_N with N the number of entries.
        for (size_t i = 1; i <= total; ++i) {
            std::string key = "Obj_" + std::to_string(i);
            if (!objects->has(key)) {
                r.fail("objects are not numbered without gaps: " + quoted(key) + " missing");
                // Reading stops at the first gap, so one missing number gives one message. Any
                // extra key counts towards the total: Obj_1 and Obj_3 make two entries, and Obj_2
                // is reported missing.
                break;
            }
            const eng::PlistValue& o = (*objects)[key];
            if (!o.isDict()) {
                r.fail(quoted(key) + " is not a dictionary");
                continue;
            }
            Object obj;
            if (!o.has("Name") || o["Name"].type() != eng::PlistValue::Type::String) {
                r.fail(quoted(key) + " has no " + quoted("Name"));
            } else {
                obj.name = o["Name"].asString();
                if (!objectSizes().count(obj.name)) r.fail("object " + std::to_string(i) + " (" + obj.name + "): unknown image");
            }
            // Values in braces are evaluated from left to right, so a missing POSX is reported
            // before a missing POSY.
            obj.pos = {r.num(o, key, "POSX"), r.num(o, key, "POSY")};
            obj.rotation = r.num(o, key, "Rotation");
            lv.objects.push_back(obj);
        }
    }
    for (int s = 1; s <= runways; ++s) {
        std::string road = "Road_pos_" + std::to_string(s), hint = "Hint_pos_" + std::to_string(s);
        // Both dictionaries are fetched before either is used, so a level that lacks the two gets
        // both messages.
        const eng::PlistValue* rd = r.dict(entry, road);
        const eng::PlistValue* hd = r.dict(entry, hint);
        // Runway and hint entries are read with the key Roation, objects with Rotation. The
        // strings have to match the file's keys letter by letter.
        if (rd) lv.runways.push_back({s, {r.num(*rd, road, "Pos_X"), r.num(*rd, road, "Pos_Y")}, r.num(*rd, road, "Roation")});
        if (hd)
            lv.hints.push_back({{r.num(*hd, hint, "Pos_X"), r.num(*hd, hint, "Pos_Y")},
                                {r.num(*hd, hint, "Pos_X1"), r.num(*hd, hint, "Pos_Y1")},
                                r.num(*hd, hint, "Roation")});
    }
    // One fault discards the whole level. Skipped objects or hints would otherwise shift the
    // indexes that the later checks and their messages use.
    if (!r.ok()) return std::nullopt;
    return lv;
}

// --- Layout of one field --------------------------------------------------------------

Poly runwayPoly(const Runway& rw, int bg) {
    Pt img = runwayImage(rw.slot, bg);
    // A plain strip of 160 x 275 covers 240 x 412.5 points of the field at scale 1.5.
    double s = runwayScale(bg);
    return rectPoly(rw.pos, img.x * s, img.y * s, rw.rotation);
}

std::vector<Pt> runwayDots(const Runway& rw, int bg) {
    Pt img = runwayImage(rw.slot, bg);
    double s = runwayScale(bg);
    std::vector<Pt> out;
    for (Pt d : runwayDotsLocal(rw.slot, bg)) {
        // Moves a dot from the image's corner-based space to the field: take it relative to the
        // image's middle, scale, turn, then add the runway's position. The first dot (80, 250) of
        // an unturned strip at (300, 600) with scale 1.5 has the offset (0, 168.75) and lands at
        // (300, 768.75).
        Pt o = rotate({(d.x - img.x / 2) * s, (d.y - img.y / 2) * s}, rw.rotation);
        out.push_back({rw.pos.x + o.x, rw.pos.y + o.y});
    }
    return out;
}

Poly hintAt(Pt p, double rotation, int bg) { return rectPoly(p, hintSide(bg), hintSide(bg), rotation); }

// Everything a hint covers while it glides from A to B and back.
Poly hintSweep(const Hint& h, int bg) {
    // Both squares have the same rotation and the glide is a straight line, so the hull of their
    // eight corners is exactly the area swept, not just a box around it.
    Poly a = hintAt(h.a, h.rotation, bg), b = hintAt(h.b, h.rotation, bg);
    a.insert(a.end(), b.begin(), b.end());
    return convexHull(a);
}

// Throws for a name that is not in objectSizes, so callers test the name first.
Poly objectPoly(const Object& o) {
    Pt size = objectSizes().at(o.name);
    return rectPoly(o.pos, size.x, size.y, o.rotation);
}

// Some straight line, a plane's width wide, reaches the runway's target from the field's
// border without crossing another runway. Strips are entered within 45 degrees of their
// axis from the threshold end; a helipad from anywhere.
bool approachOpen(const Level& lv, size_t r) {
    const Runway& rw = lv.runways[r];
    Pt target = runwayDots(rw, lv.background).front();
    // The runway's own outline is left out, because a lane starts on it and would always overlap
    // it. With a single runway the list is empty and the first direction tried succeeds.
    std::vector<Poly> others;
    for (size_t i = 0; i < lv.runways.size(); ++i)
        if (i != r) others.push_back(runwayPoly(lv.runways[i], lv.background));
    // A strip is tried in 19 directions, from -45 to 45 degrees in steps of 5 around its own
    // rotation. A helipad is tried in 36, from 0 to 350 in steps of 10; 360 would only repeat 0.
    int from = rw.slot == 2 ? 0 : -kStripApproachSpread;
    int to = rw.slot == 2 ? 350 : kStripApproachSpread;
    int step = rw.slot == 2 ? 10 : 5;
    double base = rw.slot == 2 ? 0.0 : rw.rotation;
    for (int a = from; a <= to; a += step) {
        // The direction points away from the target towards the border, opposite to the plane's
        // flight. At rotation 0 it points straight up, out over the end where the first dot lies.
        Pt d = rotate({0, 1}, base + a);
        Poly lane = corridor(target, d, rayExit(target, d, kField), kCorridorWidth);
        if (std::none_of(others.begin(), others.end(), [&](const Poly& p) { return overlap(lane, p); })) return true;
    }
    return false;
}

void checkLayout(const Level& lv, std::vector<Problem>& out) {
    const int bg = lv.background;
    auto fail = [&](const std::string& t) { out.push_back({lv.number, t}); };
    if (lv.objects.size() < static_cast<size_t>(kMinObjects))
        fail("fewer than " + std::to_string(kMinObjects) + " objects: the field looks bare");

    // Each outline is kept with its label, so the HUD and overlap tests below treat runways, hints
    // and objects alike.
    std::vector<std::pair<std::string, Poly>> shapes;
    for (const Runway& rw : lv.runways) {
        std::string label = "runway " + std::to_string(rw.slot);
        Poly poly = runwayPoly(rw, bg);
        if (!insideBox(poly, kPlayArea)) fail(label + " lies outside the field");
        std::vector<Pt> dots = runwayDots(rw, bg);
        for (size_t k = 0; k < dots.size(); ++k) {
            if (!pointInBox(dots[k], kField)) {
                fail(label + ": approach point " + std::to_string(k + 1) + " outside the field");
                // One message a runway is enough; the remaining dots are not tested.
                break;
            }
        }
        shapes.emplace_back(label, poly);
    }
    for (size_t i = 0; i < lv.hints.size(); ++i) {
        const Hint& h = lv.hints[i];
        std::string label = "hint " + std::to_string(i + 1);
        Poly sweep = hintSweep(h, bg);
        if (!insideBox(sweep, kPlayArea)) fail(label + " lies outside the field");
        // Uses the runway at the hint's own index, which holds because readLevel drops a level
        // where either of the pair is missing.
        Poly runway = runwayPoly(lv.runways[i], bg);
        // The gap is measured from edge to edge, so a hint may sit up to 60 points away at both
        // ends of its glide. One that lies on the runway passes here with distance 0 and is caught
        // by the overlap test further down.
        if (distance(hintAt(h.a, h.rotation, bg), runway) > kHintNear)
            fail(label + ": glide point A is not next to runway " + std::to_string(i + 1));
        if (distance(hintAt(h.b, h.rotation, bg), runway) > kHintNear)
            fail(label + ": glide point B is not next to runway " + std::to_string(i + 1));
        shapes.emplace_back(label, sweep);
    }
    for (size_t i = 0; i < lv.objects.size(); ++i) {
        const Object& o = lv.objects[i];
        // Keeps objectPoly from throwing on an unknown name.
        if (!objectSizes().count(o.name)) continue;
        std::string label = "object " + std::to_string(i + 1) + " (" + o.name + ")";
        Poly poly = objectPoly(o);
        // Objects may stand anywhere on the screen, also outside the field that bounds runways and
        // hints.
        if (!insideBox(poly, kScreen)) fail(label + " lies outside the screen");
        shapes.emplace_back(label, poly);
    }
    for (const auto& [label, poly] : shapes) {
        for (const Box& z : kHudZones) {
            if (overlap(poly, boxPoly(z))) {
                fail(label + " lies under the HUD");
                break;
            }
        }
    }
    // Each pair is tested once, a hint against its own runway included; shapes that only touch
    // pass. With at most 3 runways, 3 hints and 49 objects there are 55 shapes and 1485 pairs, so
    // the plain double loop is cheap enough.
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b)
            if (overlap(shapes[a].second, shapes[b].second)) fail(shapes[a].first + " overlaps " + shapes[b].first);
    for (size_t r = 0; r < lv.runways.size(); ++r)
        if (!approachOpen(lv, r))
            fail("target of runway " + std::to_string(r + 1) + " cannot be reached from the field edges");
}

// --- The route as a whole -------------------------------------------------------------

constexpr int kBlock = 12;  // levels per stretch of the route whose averages must not fall

void checkRoute(const std::vector<Level>& levels, std::vector<Problem>& out) {
    if (levels.empty()) return;
    const Level& first = levels.front();
    if (first.runways.size() != 1) out.push_back({first.number, "the route must open with one runway"});
    if (first.planeTotal > 5) out.push_back({first.number, "the route must open with at most 5 planes"});
    // The set spans the whole route, so a background that no level uses is reported for the file,
    // with level 0.
    std::set<int> used;
    for (const Level& lv : levels) used.insert(lv.background);
    for (int bg = 1; bg <= kBackgrounds; ++bg)
        if (!used.count(bg)) out.push_back({0, "background " + std::to_string(bg) + " is never used"});

    // Starting from 0 lets the first stretch pass, as its averages cannot be lower.
    double lastPlanes = 0, lastRunways = 0;
    for (size_t start = 0; start < levels.size(); start += kBlock) {
        // The last stretch may be short: 119 levels give nine stretches of 12 and one of 11,
        // levels 109 to 119. The averages therefore divide by the real length and not by kBlock.
        size_t end = std::min(levels.size(), start + kBlock);
        double planes = 0, runways = 0;
        for (size_t i = start; i < end; ++i) {
            planes += levels[i].planeTotal;
            runways += static_cast<double>(levels[i].runways.size());
        }
        planes /= static_cast<double>(end - start);
        runways /= static_cast<double>(end - start);
        std::string stretch = "levels " + std::to_string(levels[start].number) + "-" + std::to_string(levels[end - 1].number);
        char buf[160];
        // Equal averages pass. The comparison uses unrounded values, so a small fall can print as
        // no change: 94 planes followed by 93 over 12 levels each reads "average 7.8 after 7.8".
        if (planes < lastPlanes) {
            std::snprintf(buf, sizeof buf, "%s: plane totals fall (average %.1f after %.1f)", stretch.c_str(), planes, lastPlanes);
            out.push_back({levels[start].number, buf});
        }
        if (runways < lastRunways) {
            std::snprintf(buf, sizeof buf, "%s: runway counts fall (average %.1f after %.1f)", stretch.c_str(), runways, lastRunways);
            out.push_back({levels[start].number, buf});
        }
        // A stretch is measured against the one right before it, not against the best so far.
        // Averages of 10, 8 and 9 give one message, for the 8.
        lastPlanes = planes;
        lastRunways = runways;
    }
}

// Root keys other than Level_info_1 ... Level_info_<count>.
void checkRootKeys(const eng::PlistValue& root, int count, std::vector<Problem>& out) {
    const std::string prefix = "Level_info_";
    for (const auto& [key, value] : root.dict()) {
        bool levelKey = key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0;
        std::string digits = levelKey ? key.substr(prefix.size()) : "";
        // Only digits without a leading zero match the keys that checkLevelFile looks up. The
        // limit of four digits also keeps stoi from overflowing. With a count of 119,
        // Level_info_120 is reported as off the route, while Level_info_07 is an unexpected key.
        bool canonical = !digits.empty() && digits[0] != '0' && digits.size() <= 4 &&
                         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (canonical && std::stoi(digits) <= count) continue;
        if (canonical)
            out.push_back({std::stoi(digits), "not on the route (levels 1 to " + std::to_string(count) + ")"});
        else
            out.push_back({0, "unexpected key " + quoted(key)});
    }
}

}  // namespace

// Boats on water, rocks on water or land, everything else on land: judged at the object's
// middle and at its corners and edge middles drawn in to 80 %, where its picture has body.
// Runways stand on land (or a pier or quay the background draws): at most a fifth of their
// tarmac, judged at the middles of a 6 x 10 grid of cells over it, may lie over open water.
void checkGround(const Level& lv, const Terrain& terrain, std::vector<Problem>& out) {
    constexpr int kAcross = 6, kAlong = 10;
    // 12 of the 60 cells may be wet. With 13 the runway is reported, and the rounded integer
    // division gives 1330 / 60 = 22 percent.
    constexpr int kMostOverWater = kAcross * kAlong / 5;
    for (const Runway& rw : lv.runways) {
        const Poly p = runwayPoly(rw, lv.background);
        int wet = 0;
        for (int i = 0; i < kAcross; ++i)
            for (int j = 0; j < kAlong; ++j) {
                const double u = (i + 0.5) / kAcross, v = (j + 0.5) / kAlong;
                // Walks from corner 0 along its two edges, to corner 1 by u and to corner 3 by v,
                // so the grid turns with the runway. This needs the four corners in order around
                // the rectangle.
                const double x = p[0].x + (p[1].x - p[0].x) * u + (p[3].x - p[0].x) * v;
                const double y = p[0].y + (p[1].y - p[0].y) * u + (p[3].y - p[0].y) * v;
                if (terrain.at(lv.background, x, y) == 'W') ++wet;
            }
        if (wet > kMostOverWater)
            out.push_back({lv.number, "runway " + std::to_string(rw.slot) + ": " +
                                          std::to_string((wet * 100 + kAcross * kAlong / 2) / (kAcross * kAlong)) +
                                          " % of its tarmac over open water"});
    }
    for (size_t i = 0; i < lv.objects.size(); ++i) {
        const Object& o = lv.objects[i];
        if (!objectSizes().count(o.name)) continue;
        Poly poly = objectPoly(o);
        // Nine points in all: the middle first, then each corner and the middle of the edge that
        // follows it.
        std::vector<Pt> pts{o.pos};
        for (size_t k = 0; k < poly.size(); ++k) {
            const Pt& a = poly[k];
            const Pt& b = poly[(k + 1) % poly.size()];
            pts.push_back(a);
            pts.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
        }
        std::string under;
        for (size_t k = 0; k < pts.size(); ++k) {
            // Draws a point in towards the object's middle. For a 60-point tree the edge middles
            // are tested 24 points out instead of 30, so ground under the rim of the picture does
            // not count.
            Pt p = k == 0 ? pts[0] : Pt{o.pos.x + (pts[k].x - o.pos.x) * 0.8, o.pos.y + (pts[k].y - o.pos.y) * 0.8};
            const char g = terrain.at(lv.background, p.x, p.y);
            // Collects each ground letter once, so a string of one letter means that all nine
            // points stand on the same ground.
            if (under.find(g) == std::string::npos) under += g;
        }
        const bool boat = o.name == "Obj_Boat_1.png" || o.name == "Obj_Boat_2.png";
        const bool either = o.name == "Obj_Rock.png";
        // A rock may lie on water or on land but not across the shore, where the string holds both
        // letters. A letter other than W or L fails for any object.
        const bool ok = boat ? under == "W" : either ? (under == "W" || under == "L") : under == "L";
        if (!ok)
            out.push_back({lv.number, "object " + std::to_string(i + 1) + " (" + o.name + ") is not on " +
                                          (boat ? "water" : either ? "land or water" : "land")});
    }
}

std::vector<Problem> checkLevelFile(const eng::PlistValue& root, const CheckOptions& options) {
    std::vector<Problem> out;
    if (!root.isDict()) {
        out.push_back({0, "the root is not a dictionary"});
        return out;
    }
    checkRootKeys(root, options.levelCount, out);
    std::vector<Level> levels;
    // Turns false when a level is missing or cannot be read, since a gap would shift the stretches
    // in checkRoute and distort their averages. Layout and ground faults leave it true.
    bool complete = true;
    for (int n = 1; n <= options.levelCount; ++n) {
        std::string key = "Level_info_" + std::to_string(n);
        if (!root.has(key)) {
            out.push_back({n, "missing"});
            complete = false;
            continue;
        }
        if (!root[key].isDict()) {
            out.push_back({n, quoted(key) + " is not a dictionary"});
            complete = false;
            continue;
        }
        std::optional<Level> lv = readLevel(n, root[key], out);
        if (!lv) {
            complete = false;
            continue;
        }
        checkLayout(*lv, out);
        if (options.terrain) checkGround(*lv, *options.terrain, out);
        // The level is moved away here, so the checks that read it have to come first.
        levels.push_back(std::move(*lv));
    }
    if (options.route && complete) checkRoute(levels, out);
    // The stable sort keeps problems of one level in the order they were found. File-wide ones
    // with level 0 come first, and those from checkRoute join the level that opens their stretch.
    std::stable_sort(out.begin(), out.end(), [](const Problem& a, const Problem& b) { return a.level < b.level; });
    return out;
}

std::string describe(const Problem& p) {
    return (p.level > 0 ? "level " + std::to_string(p.level) : std::string("file")) + ": " + p.text;
}

}  // namespace levels
