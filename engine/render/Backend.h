#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/Color.h"
#include "base/Geometry.h"

namespace eng {

/// Decoded RGBA8 pixels, rows top to bottom, not premultiplied.
/// Images beyond this a side are refused (a broken or hostile file, or art no phone can take as
/// one texture); placeholders are never made larger than kMaxPlaceholderSide a side.
constexpr int kMaxImageSide = 4096;
constexpr int kMaxPlaceholderSide = 256;

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool valid() const { return width > 0 && height > 0 && rgba.size() == size_t(width) * height * 4; }
};

class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    virtual bool decode(const std::string& path, Image& out) = 0;
    virtual bool savePng(const std::string& path, const Image& image) = 0;
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    std::string fontPath;     ///< resolved TrueType file
    float size = 24;          ///< in points (= pixels at scale 1)
    bool bold = false;
    TextAlign align = TextAlign::Left;
    float maxWidth = 0;       ///< wrap width in points, 0 = no wrapping ('\n' always breaks)
};

class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    /// Size of the rendered text block in points; false when the font cannot be opened.
    virtual bool measure(const std::string& text, const TextStyle& style, Size& out) = 0;
    /// White text with alpha coverage (the node's colour tints it).
    virtual bool render(const std::string& text, const TextStyle& style, Image& out) = 0;
    /// Loads the glyphs of `text` into the font's caches, where the rasterizer keeps any, so
    /// later texts made of them lay out and render quickly: a glyph's first use at a size costs
    /// many times a kept one's.
    virtual void loadGlyphs(const std::string& text, const TextStyle& style) { (void)text, (void)style; }
};

using TextureId = uint32_t;

/// One corner of a quad, in framebuffer pixels (origin top-left, y down).
struct Vertex {
    float x, y;
    float u, v;
    Color4B color;
};

enum class BlendMode { Alpha, Additive };

/// The one narrow drawing interface. The engine submits tinted, textured quads in batches
/// (4 vertices per quad: top-left, top-right, bottom-right, bottom-left of the source).
class RenderDevice {
public:
    /// A device that goes is no longer the one frames are drawn on (RenderContext::device).
    virtual ~RenderDevice();
    virtual TextureId createTexture(const Image& image) = 0;
    virtual void destroyTexture(TextureId id) = 0;
    virtual void beginFrame(int pixelWidth, int pixelHeight, Color4B clear) = 0;
    /// Clip in framebuffer pixels; width or height <= 0 turns clipping off.
    virtual void setClip(int x, int y, int w, int h) = 0;
    virtual void drawQuads(TextureId texture, BlendMode blend, const Vertex* vertices, size_t quadCount) = 0;
    virtual void endFrame() = 0;
    /// The last frame's pixels (for screen capture).
    virtual bool readPixels(Image& out) = 0;
    /// Textures created so far (a frame that re-uploads shows here).
    virtual uint64_t texturesCreated() const = 0;
    /// Pixels of this many bytes are about to be decoded or made for an upload: a device may let
    /// working memory of its own go first, so the two are not held at once.
    virtual void aboutToUpload(size_t bytes) { (void)bytes; }

    // Where the platform decodes image files itself (a browser), a texture is made straight from
    // its decoded picture and the pixels never pass through the program's memory. Elsewhere
    // these do nothing and the caller decodes the file and hands its pixels to createTexture.
    /// A texture of the file's picture, 0 where the device cannot make it so.
    virtual TextureId createTextureFromFile(const std::string& path, int width, int height) {
        (void)path, (void)width, (void)height;
        return 0;
    }
    /// Starts decoding the file in the background for a later createTextureFromFile; true once
    /// that would not wait for a decoding (at once where the device decodes nothing).
    virtual bool prepareFile(const std::string& path) {
        (void)path;
        return true;
    }
    /// Whether the device decodes image files itself (above); where it does not, files made
    /// ready ahead are decoded by the image codec on a thread of their own.
    virtual bool decodesFiles() const { return false; }

    // Copies between textures on the device (composing an atlas page from others' images).
    struct TextureCopy {
        int sx, sy, w, h;  // from the source's pixels
        int dx, dy;        // to the target's
    };
    virtual bool canCopyTextures() const { return false; }
    /// A texture of this size, its pixels unset, to copy into; 0 where the device cannot copy.
    virtual TextureId createBlankTexture(int width, int height) {
        (void)width, (void)height;
        return 0;
    }
    /// Copies rectangles of `from` into `to`, as they are (no blending or filtering).
    virtual bool copyTexture(TextureId from, TextureId to, const std::vector<TextureCopy>& copies) {
        (void)from, (void)to, (void)copies;
        return false;
    }
};

}  // namespace eng
