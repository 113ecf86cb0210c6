#pragma once
#include <string>

namespace eng {

/// Where the asset root arrives in parts (the browser downloads it in packs, by use), this says
/// which parts are there. Without one (the desktop, headless runs) everything is there.
/// A name ending in '*' stands for every pack whose name starts with what comes before it.
class AssetPacks {
public:
    virtual ~AssetPacks() = default;
    /// Whether the pack's files are in place (an unknown pack counts as there).
    virtual bool ready(const std::string& pack) = 0;
    /// Asks for the pack before the others still to come.
    virtual void request(const std::string& pack) = 0;
    /// Grows each time a pack arrives: a reader compares it to retry what was missing.
    virtual unsigned arrivals() = 0;
};

}  // namespace eng
