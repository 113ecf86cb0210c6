#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "render/Backend.h"
#include "render/TextEffects.h"

namespace eng {

class Texture;

/// Rasterised text kept by what made it: the same words in the same font, size, layout and rim
/// are rasterised once, however many labels show them or however often a label comes back to
/// them (a "+1" at every landing, a popup's title on every level's end, a screen shown again).
/// Texts no label shows stay up to a budget of pixels, the ones unused the longest going first.
class TextCache {
public:
    /// The texture for this text, made by `rasterise` (false: nothing to show) when not kept.
    std::shared_ptr<Texture> get(const std::string& text, const TextStyle& style, const TextEffects& effects,
                                 const FontRasterizer* fonts, const std::function<bool(Image&)>& rasterise);

    static constexpr size_t kDefaultUnusedBudget = size_t(2) << 20;
    void setUnusedBudget(size_t bytes) { budget_ = bytes; }
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::shared_ptr<Texture> texture;
        uint64_t lastUsed = 0;
    };
    void trim();

    std::map<std::string, Entry> entries_;
    size_t budget_ = kDefaultUnusedBudget;
    uint64_t clock_ = 0;
};

}  // namespace eng
