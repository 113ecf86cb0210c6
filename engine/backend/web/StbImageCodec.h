#pragma once
#include "render/Backend.h"

namespace eng {

/// Images through stb_image (PNG and JPEG in, decoded to RGBA8) and stb_image_write (PNG out):
/// no SDL, so it serves the browser build, and any other backend that wants it.
class StbImageCodec : public ImageCodec {
public:
    bool decode(const std::string& path, Image& out) override;
    bool savePng(const std::string& path, const Image& image) override;
};

}  // namespace eng
