#include "scene/Label.h"

#include <algorithm>

#include "scene/SceneContext.h"
#include "render/RenderContext.h"
#include "render/RenderQueue.h"
#include "render/Texture.h"
#include "render/WorkAhead.h"
#include "storage/FileLookup.h"

namespace eng {

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size, Size dims, TextAlign align) {
    auto* l = new Label();
    l->text_ = text;
    l->style_.size = size;
    l->style_.align = align;
    l->dimensions_ = dims;
    l->style_.maxWidth = dims.width;
    l->fontName_ = fontFile;
    // A missing font is said once per name, not once per label; the label uses the default font.
    if (auto p = FileLookup::instance().find(fontFile, "font")) l->style_.fontPath = *p;
    l->relayout();
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float size, Size dims,
                                   TextAlign align) {
    // System fonts are reached through the alias table like any other name.
    return createWithTTF(text, fontName, size, dims, align);
}

void Label::setString(const std::string& text) {
    // The same text lays out the same with the same fonts: screens set their countdowns every
    // frame, and headless (never drawn) each call measured the text again.
    if (text == text_ && measuredWith_ == SceneContext::get().fonts) return;
    text_ = text;
    relayout();
}

void Label::setAlignment(TextAlign align) { style_.align = align; relayout(); }
void Label::setDimensions(float w, float h) { dimensions_ = {w, h}; style_.maxWidth = w; relayout(); }
void Label::setBold(bool bold) { style_.bold = bold; relayout(); }
void Label::setFontSize(float size) { style_.size = size; relayout(); }

void Label::setEffects(const TextEffects& fx) {
    if (fx == effects_) return;
    effects_ = fx;
    textureDirty_ = true;
}

void Label::relayout() {
    textureDirty_ = true;
    Size s;
    FontRasterizer* fonts = SceneContext::get().fonts;
    measuredWith_ = fonts;
    std::string fontPath = style_.fontPath;
    if (fontPath.empty()) fontPath = SceneContext::get().defaultFontPath;
    TextStyle st = style_;
    st.fontPath = fontPath;
    if (!fonts || fontPath.empty() || !fonts->measure(text_, st, s)) {
        // No rasterizer (pure unit tests): a fixed-advance estimate keeps layouts testable.
        size_t lines = 1 + size_t(std::count(text_.begin(), text_.end(), '\n'));
        size_t longest = 0, cur = 0;
        for (char c : text_) { if (c == '\n') { longest = std::max(longest, cur); cur = 0; } else ++cur; }
        longest = std::max(longest, cur);
        s = {float(longest) * style_.size * 0.55f, float(lines) * style_.size * 1.2f};
    }
    if (dimensions_.width > 0) s.width = dimensions_.width;
    if (dimensions_.height > 0) s.height = dimensions_.height;
    setContentSize(s);
}

std::shared_ptr<Texture> Label::prerender(const std::string& text) const {
    FontRasterizer* fonts = SceneContext::get().fonts;
    TextStyle st = style_;
    if (st.fontPath.empty()) st.fontPath = SceneContext::get().defaultFontPath;
    if (!fonts || st.fontPath.empty() || text.empty()) return nullptr;
    return SceneContext::get().text.get(text, st, effects_, fonts, [&](Image& img) {
        if (!fonts->render(text, st, img) || !img.valid()) return false;
        applyTextEffects(img, effects_);
        return true;
    });
}

void Label::setUpcomingTexts(std::vector<std::string> texts) {
    upcoming_ = std::move(texts);
    prepared_.clear();
    // Where frames are drawn they are made ahead, one a step in the frames before the label is
    // first drawn (its screen's fade, say); that drawing makes whatever is left.
    if (upcoming_.empty() || !RenderContext::get().drawing()) return;
    Ref<Label> self(this);
    WorkAhead::get().add([self](RenderDevice&) {
        if (self->upcoming_.empty()) return WorkAhead::Step::Done;
        self->prepared_.push_back(self->prerender(self->upcoming_.front()));
        self->upcoming_.erase(self->upcoming_.begin());
        return self->upcoming_.empty() ? WorkAhead::Step::Done : WorkAhead::Step::More;
    });
}

void Label::refreshTexture() {
    textureDirty_ = false;
    texture_.reset();  // let the cache drop the old text if nothing else shows it
    if (!text_.empty()) texture_ = prerender(text_);
}

void Label::rasteriseAhead() {
    if (textureDirty_ && RenderContext::get().drawing()) refreshTexture();
}

void Label::loadGlyphs(const std::string& text, const std::string& fontFile, float size) {
    FontRasterizer* fonts = SceneContext::get().fonts;
    if (!fonts || !RenderContext::get().drawing()) return;
    TextStyle st;
    st.size = size;
    if (auto p = FileLookup::instance().find(fontFile, "font")) st.fontPath = *p;
    if (st.fontPath.empty()) st.fontPath = SceneContext::get().defaultFontPath;
    if (!st.fontPath.empty()) fonts->loadGlyphs(text, st);
}

void Label::draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) {
    if (!upcoming_.empty()) {
        for (const std::string& t : upcoming_) prepared_.push_back(prerender(t));
        upcoming_.clear();
    }
    if (text_.empty()) return;
    if (textureDirty_) refreshTexture();
    if (!texture_) return;
    Size s = contentSize();
    const float pad = float(effects_.padding());
    float tw = float(texture_->width()), th = float(texture_->height());
    // The text block sits inside the content box by alignment, vertically centred; the rim and
    // shadow padding lies around it.
    float x0 = -pad;
    if (style_.align == TextAlign::Center) x0 = (s.width - tw) * 0.5f;
    else if (style_.align == TextAlign::Right) x0 = s.width - tw + pad;
    float y0 = (s.height - th) * 0.5f;
    Vec2 corners[4] = {world.apply({x0, y0}), world.apply({x0 + tw, y0}), world.apply({x0 + tw, y0 + th}),
                       world.apply({x0, y0 + th})};
    queue.addQuad(texture_.get(), corners, 0, 0, 1, 1, {color.r, color.g, color.b, opacity});
}

}  // namespace eng
