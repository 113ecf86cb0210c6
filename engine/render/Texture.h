#pragma once
#include <map>
#include <memory>
#include <string>

#include "render/Backend.h"

namespace eng {

/// An image the scene draws. Its size is known as soon as it is created; the pixels are decoded
/// and uploaded only when it is first drawn, so headless runs that never draw stay cheap.
class Texture {
public:
    Texture(std::string name, std::string path, int width, int height, bool placeholder);
    /// A texture made from pixels in memory (labels, placeholders).
    Texture(std::string name, Image pixels);
    ~Texture();

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isPlaceholder() const { return placeholder_; }
    /// Device texture, uploading first if needed; 0 when it cannot be drawn.
    TextureId deviceTexture(RenderDevice& device);
    /// Replaces the pixels (label text changed); the next draw uploads them once.
    void setPixels(Image pixels);
    /// The device is going away: drop the handle without touching the device (it frees its own).
    void forgetDevice(RenderDevice& device);

private:
    std::string name_, path_;
    int width_ = 0, height_ = 0;
    bool placeholder_ = false;
    Image pixels_;
    RenderDevice* device_ = nullptr;
    TextureId id_ = 0;
};

class TextureCache {
public:
    /// The texture for a bare image name; a missing image gives a visible placeholder and one log line.
    std::shared_ptr<Texture> get(const std::string& name);
    void clear() { textures_.clear(); }
    size_t size() const { return textures_.size(); }

    /// Width and height from a PNG header without decoding it.
    static bool probePng(const std::string& path, int& width, int& height);
    static Image placeholderImage(int w, int h);

private:
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace eng
