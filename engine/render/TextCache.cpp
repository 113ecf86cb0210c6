/*
 * Looks rasterised text up by a key of words, style, effects and font source, and rasterises it on
 * a miss. Hits and inserts stamp the entry from a counter, which orders entries by last use.
 * Trimming runs just before an insert, so the new text isn't weighed against the budget until a
 * later miss.
 */
#include "render/TextCache.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "render/Texture.h"

namespace eng {

namespace {

std::string keyOf(const std::string& text, const TextStyle& s, const TextEffects& e, const FontRasterizer* fonts) {
    char head[256];
    std::snprintf(head, sizeof head, "%p|%g|%d|%d|%g|%g|%02x%02x%02x%02x|%g,%g|%02x%02x%02x%02x|", (const void*)fonts,
                  double(s.size), int(s.bold), int(s.align), double(s.maxWidth), double(e.outline), e.outlineColor.r,
                  e.outlineColor.g, e.outlineColor.b, e.outlineColor.a, double(e.shadow.x), double(e.shadow.y),
                  e.shadowColor.r, e.shadowColor.g, e.shadowColor.b, e.shadowColor.a);
    return head + s.fontPath + '\n' + text;
}

}  // namespace

std::shared_ptr<Texture> TextCache::get(const std::string& text, const TextStyle& style, const TextEffects& effects,
                                        const FontRasterizer* fonts, const std::function<bool(Image&)>& rasterise) {
    const std::string key = keyOf(text, style, effects, fonts);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = ++clock_;
        return it->second.texture;
    }
    Image img;
    // A failure isn't stored, so the next request for the same text rasterises again.
    if (!rasterise(img) || !img.valid()) return nullptr;
    auto tex = std::make_shared<Texture>("label", std::move(img));
    trim();
    entries_[key] = {tex, ++clock_};
    return tex;
}

void TextCache::trim() {
    std::vector<std::map<std::string, Entry>::iterator> unused;
    size_t held = 0;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // A count of 1 is the map's own reference.
        if (it->second.texture.use_count() != 1) continue;  // a label shows it
        unused.push_back(it);
        held += it->second.texture->residentBytes();
    }
    if (held <= budget_) return;
    std::sort(unused.begin(), unused.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
    // Erasing from a std::map leaves iterators to other entries valid, so the sorted list stays
    // usable.
    for (auto it : unused) {
        if (held <= budget_) break;
        held -= it->second.texture->residentBytes();
        entries_.erase(it);
    }
}

}  // namespace eng
