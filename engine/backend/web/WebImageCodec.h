#pragma once
#include "StbImageCodec.h"

namespace eng {

/// Images of the page's packs come as WebP that the browser has decoded (js/packs.js): their
/// pixels are read from it. Any other file (a PNG the game saved, say) goes through stb.
class WebImageCodec : public StbImageCodec {
public:
    bool decode(const std::string& path, Image& out) override;
};

}  // namespace eng
