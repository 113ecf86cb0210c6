/*
 * Loads one text grid of ground letters per background and answers which letter lies under a
 * design point. load has to run before at; a background whose grid is still empty answers '?'.
 */
#include "Terrain.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace levels {

bool Terrain::load(const std::string& dir, std::string& error) {
    for (int bg = 1; bg <= 10; ++bg) {
        const std::string path = dir + "/View_" + std::to_string(bg) + ".txt";
        std::ifstream in(path);
        if (!in) {
            error = "cannot read " + path;
            return false;
        }
        std::vector<std::string> rows;
        for (std::string line; std::getline(in, line);) rows.push_back(line);
        const bool ok = rows.size() == size_t(kRows) && std::all_of(rows.begin(), rows.end(), [](const std::string& r) {
                            return r.size() == size_t(kCols) && r.find_first_not_of("LW?") == std::string::npos;
                        });
        if (!ok) {
            error = path + ": want " + std::to_string(kRows) + " rows of " + std::to_string(kCols) + " cells of L, W or ?";
            return false;
        }
        // Index 0 stays empty because backgrounds count from 1.
        grids_[size_t(bg)] = std::move(rows);
    }
    return true;
}

char Terrain::at(int bg, double x, double y) const {
    if (bg < 1 || bg > 10 || grids_[size_t(bg)].empty()) return '?';
    // Points off the screen take the nearest border cell. Rows count from the top while y points
    // up: y 1136 gives row 0, and y 0 gives 113.6, so row 113.
    const int col = std::clamp(int(std::floor(x / kCell)), 0, kCols - 1);
    const int row = std::clamp(int(std::floor((kScreenHeight - y) / kCell)), 0, kRows - 1);
    return grids_[size_t(bg)][size_t(row)][size_t(col)];
}

}  // namespace levels
