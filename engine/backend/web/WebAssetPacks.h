#pragma once
#include "storage/AssetPacks.h"

namespace eng {

/// The page's packs (js/packs.js) as the engine sees them.
class WebAssetPacks : public AssetPacks {
public:
    bool ready(const std::string& pack) override;
    void request(const std::string& pack) override;
    unsigned arrivals() override;
};

}  // namespace eng
