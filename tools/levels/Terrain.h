#pragma once
// Which ground each background shows, from tools/levels/terrain/View_N.txt (make_terrain.py):
// 'L' land, 'W' water, '?' shore, in cells of 10 x 10 design points, the top row first.
#include <array>
#include <string>
#include <vector>

namespace levels {

class Terrain {
public:
    static constexpr int kCols = 64, kRows = 114;
    static constexpr double kCell = 10, kScreenHeight = 1136;

    /// Reads View_1.txt ... View_10.txt from dir; false with a reason when one is missing or bad.
    bool load(const std::string& dir, std::string& error);
    /// The ground under design point (x, y) of background bg (1..10); '?' for anything else.
    char at(int bg, double x, double y) const;

private:
    std::array<std::vector<std::string>, 11> grids_;
};

}  // namespace levels
