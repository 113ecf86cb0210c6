/*
 * Draws textured, coloured quads on a page's canvas with WebGL 1. create() makes the context, and
 * setUp() builds on it the shader program, the fixed index buffer and the vertex layout that later
 * draws rely on. A frame starts with beginFrame, which works out where the frame sits in the
 * drawing buffer; setClip and readPixels reuse that placement, and drawQuads fills it. Texture ids
 * are GL names kept in a set, and drawing, copying and deleting skip an id that is not in it. Once
 * the context is lost, drawing and texture calls do nothing, until rebuild() hands the context to
 * a new device.
 */
#include "WebGLRenderDevice.h"

#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "app/Director.h"
#include "base/Log.h"

namespace eng {

namespace {

// One index buffer serves every batch: 16-bit indices reach 16384 quads.
constexpr size_t kMaxQuadsPerDraw = 16384;

// Positions arrive in frame pixels with the origin top-left; u_scale and u_offset, set in
// beginFrame, take them to clip space. In a 960x640 frame (0, 0) becomes (-1, 1) and (960, 640)
// becomes (1, -1).
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_scale;
uniform vec2 u_offset;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_pos * u_scale + u_offset, 0.0, 1.0);
})";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
})";

// The packs' side (js/packs.js): whether a picture is decoded ahead, and its upload into a
// texture of the current context.
EM_JS(int, webPrepareImage, (const char* path), {
    return Module.vantaroPacks ? Module.vantaroPacks.prepare(UTF8ToString(path)) : 1;
});
// GL.textures turns the integer GL name into the browser's own texture object, which page script
// needs. A page without packs answers 0, and createTextureFromFile then drops its texture.
EM_JS(int, webUploadImage, (const char* path, unsigned texture, int width, int height), {
    return Module.vantaroPacks ? Module.vantaroPacks.upload(UTF8ToString(path), GLctx, GL.textures[texture], width, height) : 0;
});

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        ENG_WARN("WebGL: the %s shader does not compile: %s", kind == GL_VERTEX_SHADER ? "vertex" : "fragment", info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Until the device exists, a failure has to destroy the context by hand; after that the device's
// destructor does it, since ownsContext_ starts out true.
std::unique_ptr<WebGLRenderDevice> WebGLRenderDevice::create(const std::string& canvas) {
    const ContextAttributes& want = Director::contextAttrs();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // The page behind the canvas must never show through: an alpha channel in the drawing buffer
    // would blend the frame with it, so the colour buffer is opaque whatever was asked for.
    attrs.alpha = EM_FALSE;
    attrs.depth = want.depth > 0;
    attrs.stencil = want.stencil > 0;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    // The browser may drop the buffer's contents once it has shown them, so readPixels has to run
    // before control goes back to the browser.
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    // The renderer needs none of WebGL's extensions: enabling every one the browser offers cost
    // a phone about 50 ms of its first picture.
    attrs.enableExtensionsByDefault = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(canvas.c_str(), &attrs);
    if (ctx <= 0) {
        // A machine may not give depth or stencil buffers: the engine draws without them anyway.
        attrs.depth = attrs.stencil = EM_FALSE;
        ctx = emscripten_webgl_create_context(canvas.c_str(), &attrs);
    }
    if (ctx <= 0) {
        ENG_WARN("WebGL: the browser gives no context for %s (error %d)", canvas.c_str(), int(ctx));
        return nullptr;
    }
    if (emscripten_webgl_make_context_current(ctx) != EMSCRIPTEN_RESULT_SUCCESS) {
        ENG_WARN("WebGL: cannot make the context current");
        emscripten_webgl_destroy_context(ctx);
        return nullptr;
    }
    std::unique_ptr<WebGLRenderDevice> d(new WebGLRenderDevice());
    d->context_ = ctx;
    if (!d->setUp()) return nullptr;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ENG_LOG("renderer: WebGL on %s", renderer ? renderer : "an unknown GPU");
    return d;
}

// Needs the device's context to be current. False leaves the device half built, to be dropped by
// the caller.
bool WebGLRenderDevice::setUp() {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetProgramInfoLog(program_, sizeof info, nullptr, info);
        ENG_WARN("WebGL: the shaders do not link: %s", info);
        return false;
    }
    glUseProgram(program_);
    posAttrib_ = glGetAttribLocation(program_, "a_pos");
    uvAttrib_ = glGetAttribLocation(program_, "a_uv");
    colorAttrib_ = glGetAttribLocation(program_, "a_color");
    scaleUniform_ = glGetUniformLocation(program_, "u_scale");
    offsetUniform_ = glGetUniformLocation(program_, "u_offset");
    samplerUniform_ = glGetUniformLocation(program_, "u_texture");
    glUniform1i(samplerUniform_, 0);

    // Quad q uses vertices 4q to 4q+3 as triangles 0-1-2 and 0-2-3, so the corners must come in
    // order around the quad. The last quad, 16383, starts at 65532 and ends at 65535, the largest
    // 16-bit index: a bigger kMaxQuadsPerDraw would wrap round to vertex 0.
    std::vector<uint16_t> indices(kMaxQuadsPerDraw * 6);
    for (size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        const auto b = uint16_t(q * 4);
        uint16_t* i = &indices[q * 6];
        i[0] = b; i[1] = uint16_t(b + 1); i[2] = uint16_t(b + 2);
        i[3] = b; i[4] = uint16_t(b + 2); i[5] = uint16_t(b + 3);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);

    // Each pointer remembers the buffer bound at this moment, so vertexBuffer_ must be bound
    // first. drawQuads refills that same buffer, and the layout need not be set again for each
    // frame.
    const auto stride = GLsizei(sizeof(Vertex));
    glEnableVertexAttribArray(GLuint(posAttrib_));
    glVertexAttribPointer(GLuint(posAttrib_), 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(GLuint(uvAttrib_));
    glVertexAttribPointer(GLuint(uvAttrib_), 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(GLuint(colorAttrib_));
    glVertexAttribPointer(GLuint(colorAttrib_), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return true;
}

// Gives nothing up until the new device works: this one is marked lost and lets go of the context
// only after setUp() succeeds. If it fails, this device still owns the context.
std::unique_ptr<WebGLRenderDevice> WebGLRenderDevice::rebuild() {
    std::unique_ptr<WebGLRenderDevice> d(new WebGLRenderDevice());
    d->context_ = context_;
    emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
    if (!d->setUp()) {
        // Otherwise d's destructor, on the way out, would destroy the context this device still
        // owns.
        d->ownsContext_ = false;
        return nullptr;
    }
    lost_ = true;
    ownsContext_ = false;
    textures_.clear();
    return d;
}

WebGLRenderDevice::~WebGLRenderDevice() {
    if (!context_ || !ownsContext_) return;
    // Destroying the context frees every buffer, shader and texture made on it.
    emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
}

void WebGLRenderDevice::outputSize(int& w, int& h) const {
    w = h = 0;
    emscripten_webgl_get_drawing_buffer_size(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_), &w, &h);
}

// Leaves the texture bound, which the glTexImage2D calls in createTexture and createBlankTexture
// count on. It has no storage yet and is not in textures_: the caller adds it once the storage is
// there.
unsigned WebGLRenderDevice::newTexture(int width, int height) {
    if (lost_ || width <= 0 || height <= 0) return 0;
    if (maxSide_ == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide_);
    if (maxSide_ > 0 && (width > maxSide_ || height > maxSide_)) {
        ENG_WARN("WebGL: a %dx%d image is larger than this GPU's %d pixel textures", width, height, int(maxSide_));
        return 0;
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    if (!t) return 0;
    glBindTexture(GL_TEXTURE_2D, t);
    // Images of any size: WebGL 1 samples them only clamped and without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

TextureId WebGLRenderDevice::createTexture(const Image& image) {
    if (!image.valid()) return 0;
    const GLuint t = newTexture(image.width, image.height);
    if (!t) return 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    textures_.insert(t);
    ++created_;
    return t;
}

bool WebGLRenderDevice::prepareFile(const std::string& path) { return lost_ || webPrepareImage(path.c_str()) != 0; }

TextureId WebGLRenderDevice::createTextureFromFile(const std::string& path, int width, int height) {
    const GLuint t = newTexture(width, height);
    if (!t) return 0;
    if (!webUploadImage(path.c_str(), t, width, height)) {
        // Not a picture of the packs (a PNG the game saved): the image codec decodes it.
        glDeleteTextures(1, &t);
        return 0;
    }
    textures_.insert(t);
    ++created_;
    return t;
}

// With null data WebGL fills the storage with zeros, so the texture starts out transparent black.
TextureId WebGLRenderDevice::createBlankTexture(int width, int height) {
    const GLuint t = newTexture(width, height);
    if (!t) return 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    textures_.insert(t);
    ++created_;
    return t;
}

// Both ids must be textures of this device. The source is attached to a framebuffer, made on first
// use and kept, and each rectangle is copied from there into the bound target.
bool WebGLRenderDevice::copyTexture(TextureId from, TextureId to, const std::vector<TextureCopy>& copies) {
    if (lost_ || !textures_.count(from) || !textures_.count(to)) return false;
    if (!copyFramebuffer_) glGenFramebuffers(1, &copyFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, copyFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glBindTexture(GL_TEXTURE_2D, to);
        // Texel rows in both run as uploaded: no flip between them.
        for (const TextureCopy& c : copies) glCopyTexSubImage2D(GL_TEXTURE_2D, 0, c.dx, c.dy, c.sx, c.sy, c.w, c.h);
    } else {
        ENG_WARN("WebGL: cannot read a texture through a framebuffer; the page is composed in memory");
    }
    // Detaching lets go of the source, so that deleting it later really frees it; binding
    // framebuffer 0 sends drawing back to the canvas.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

void WebGLRenderDevice::destroyTexture(TextureId id) {
    if (textures_.erase(id) == 0 || lost_) return;
    GLuint t = id;
    glDeleteTextures(1, &t);
}

void WebGLRenderDevice::applyBlend(BlendMode mode) {
    int m = mode == BlendMode::Additive ? 1 : 0;
    if (m == blend_) return;
    blend_ = m;
    // As the desktop renderer blends: colour by the source's alpha; additive keeps the frame's alpha.
    if (m == 1) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Must come before the frame's other calls: it sets fit_ and bufferH_ and binds the program and
// buffers that drawQuads uses. Sizes are raised to at least 1, so the scale below never divides by
// zero.
void WebGLRenderDevice::beginFrame(int w, int h, Color4B clear) {
    drawCalls_ = 0;
    frameW_ = std::max(w, 1);
    frameH_ = std::max(h, 1);
    if (lost_) return;
    emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
    int bw = 0, bh = 0;
    outputSize(bw, bh);
    if (bw <= 0 || bh <= 0) { bw = frameW_; bh = frameH_; }
    bufferH_ = bh;
    fit_ = FrameFit::of(frameW_, frameH_, bw, bh);
    // glClear obeys the scissor box, and the last frame left one on: it goes off here so that the
    // bars around the frame are painted black too.
    glDisable(GL_SCISSOR_TEST);
    if (fit_.w != bw || fit_.h != bh) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(fit_.x, bh - fit_.y - fit_.h, fit_.w, fit_.h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(fit_.x, bh - fit_.y - fit_.h, fit_.w, fit_.h);
    glClearColor(float(clear.r) / 255.0f, float(clear.g) / 255.0f, float(clear.b) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    glUniform2f(scaleUniform_, 2.0f / float(frameW_), -2.0f / float(frameH_));
    glUniform2f(offsetUniform_, -1.0f, 1.0f);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // Stands for no mode, so the frame's first drawQuads sets the blend function afresh.
    blend_ = -1;
}

// An empty size means no clip, which opens the whole frame again; it does not hide everything.
void WebGLRenderDevice::setClip(int x, int y, int w, int h) {
    if (lost_) return;
    if (w <= 0 || h <= 0) {
        glScissor(fit_.x, bufferH_ - fit_.y - fit_.h, fit_.w, fit_.h);
        return;
    }
    // Frame pixels (origin top-left) to drawing-buffer pixels (origin bottom-left), rounded outward.
    float x0 = float(fit_.x) + float(x) * fit_.scale, x1 = float(fit_.x) + float(x + w) * fit_.scale;
    float top = float(fit_.y) + float(y) * fit_.scale, bottom = float(fit_.y) + float(y + h) * fit_.scale;
    // With fit_.x 10 and scale 0.5, x 3 and width 4 span 11.5 to 13.5, which gives start 11 and
    // width 3: a partly covered pixel stays inside the clip.
    int sx = int(std::floor(x0)), sw = int(std::ceil(x1)) - sx;
    int sTop = int(std::floor(top)), sh = int(std::ceil(bottom)) - sTop;
    glScissor(sx, bufferH_ - sTop - sh, std::max(sw, 0), std::max(sh, 0));
}

// Expects four vertices per quad. A large batch is split: 20000 quads go as 16384 and then 3616,
// which counts as two draw calls.
void WebGLRenderDevice::drawQuads(TextureId texture, BlendMode blend, const Vertex* vertices, size_t quadCount) {
    if (lost_ || quadCount == 0 || textures_.count(texture) == 0) return;
    applyBlend(blend);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (size_t done = 0; done < quadCount; done += kMaxQuadsPerDraw) {
        const size_t n = std::min(kMaxQuadsPerDraw, quadCount - done);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * 4 * sizeof(Vertex)), vertices + done * 4, GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls_;
    }
}

void WebGLRenderDevice::endFrame() {
    // The browser shows the drawing buffer when control goes back to it.
}

// Reads the frame's rectangle without the bars, so the image is in drawing-buffer pixels and its
// size can differ from the one given to beginFrame. On false, out is left untouched.
bool WebGLRenderDevice::readPixels(Image& out) {
    if (lost_ || fit_.w <= 0 || fit_.h <= 0) return false;
    emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
    // Errors left over from earlier calls are thrown away, so the check after the read tells of
    // the read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    const int w = fit_.w, h = fit_.h;
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
    glReadPixels(fit_.x, bufferH_ - fit_.y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (glGetError() != GL_NO_ERROR) {
        ENG_WARN("WebGL: cannot read the frame back");
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.resize(rows.size());
    // GL rows run bottom to top.
    const size_t stride = size_t(w) * 4;
    for (int y = 0; y < h; ++y) std::copy_n(&rows[size_t(h - 1 - y) * stride], stride, &out.rgba[size_t(y) * stride]);
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

}  // namespace eng
