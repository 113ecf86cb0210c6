#pragma once
#include "render/Backend.h"

namespace eng {

/// Image files through SDL_image: any format it reads, decoded to RGBA8; PNG out.
class SdlImageCodec : public ImageCodec {
public:
    SdlImageCodec();
    ~SdlImageCodec() override;
    bool decode(const std::string& path, Image& out) override;
    bool savePng(const std::string& path, const Image& image) override;
};

}  // namespace eng
