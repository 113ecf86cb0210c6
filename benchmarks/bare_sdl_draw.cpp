// The reference for the software renderer: a bare SDL program drawing a frame's quads (dumped
// by the benchmark from the game's busy field) with SDL's software renderer, as a program
// written straight on SDL would: each rectangle a copy (turned and flipped as it needs), anything
// else triangles. Prints the median and the slowest of its frames.
//   bare_sdl_draw DUMP_DIR [FRAMES]
// DUMP_DIR/quads.txt: "frame W H", then "texture ID FILE" (a PNG in DUMP_DIR) and
// "quads ID BLEND N" followed by N x 4 lines "x y u v r g b a".
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Batch {
    int texture, blend;
    std::vector<SDL_Vertex> v;
};

bool near(float a, float b) { return std::fabs(a - b) < 0.02f; }

// A quad that is a rectangle of whole texels in one colour: a copy. Corners: top-left,
// top-right, bottom-right, bottom-left of the source.
bool drawAsCopy(SDL_Renderer* r, SDL_Texture* t, int tw, int th, const SDL_Vertex* q) {
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&q[i].color, &q[0].color, sizeof(SDL_Color)) != 0) return false;
    float e1x = q[1].position.x - q[0].position.x, e1y = q[1].position.y - q[0].position.y;
    float e2x = q[3].position.x - q[0].position.x, e2y = q[3].position.y - q[0].position.y;
    const float l1 = std::hypot(e1x, e1y), l2 = std::hypot(e2x, e2y);
    if (l1 < 1e-4f || l2 < 1e-4f) return true;
    if (!near(q[0].position.x + q[2].position.x, q[1].position.x + q[3].position.x) ||
        !near(q[0].position.y + q[2].position.y, q[1].position.y + q[3].position.y))
        return false;
    if (std::fabs(e1x * e2x + e1y * e2y) > 1e-3f * l1 * l2) return false;
    int flip = 0;
    int o[4] = {0, 1, 2, 3};
    if (e1x * e2y - e1y * e2x < 0) {
        o[0] = 1; o[1] = 0; o[2] = 3; o[3] = 2;
        e1x = -e1x; e1y = -e1y;
    }
    float u0 = q[o[0]].tex_coord.x, u1 = q[o[1]].tex_coord.x, v0 = q[o[0]].tex_coord.y, v1 = q[o[3]].tex_coord.y;
    if (u0 > u1) { std::swap(u0, u1); flip ^= SDL_FLIP_HORIZONTAL; }
    if (v0 > v1) { std::swap(v0, v1); flip ^= SDL_FLIP_VERTICAL; }
    SDL_Rect src{int(std::lround(u0 * tw)), int(std::lround(v0 * th)), int(std::lround((u1 - u0) * tw)),
                 int(std::lround((v1 - v0) * th))};
    if (src.w <= 0 || src.h <= 0) return false;
    const float cx = (q[0].position.x + q[2].position.x) / 2, cy = (q[0].position.y + q[2].position.y) / 2;
    SDL_FRect dst{cx - l1 / 2, cy - l2 / 2, l1, l2};
    SDL_SetTextureColorMod(t, q[0].color.r, q[0].color.g, q[0].color.b);
    SDL_SetTextureAlphaMod(t, q[0].color.a);
    const double angle = std::atan2(double(e1y), double(e1x)) * 180.0 / M_PI;
    SDL_RenderCopyExF(r, t, &src, &dst, angle, nullptr, SDL_RendererFlip(flip));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    std::ifstream in(dir + "/quads.txt");
    if (!in) return 1;
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) return 1;
    int w = 0, h = 0;
    std::map<int, SDL_Texture*> textures;
    std::map<int, std::pair<int, int>> sizes;
    std::vector<Batch> batches;
    std::string word;
    while (in >> word) {
        if (word == "frame") in >> w >> h;
        else if (word == "texture") {
            int id;
            std::string file;
            in >> id >> file;
            SDL_Surface* s = IMG_Load((dir + "/" + file).c_str());
            if (!s) return 1;
            SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
            sizes[id] = {s->w, s->h};
            SDL_FreeSurface(s);
            textures[id] = t;
        } else if (word == "quads") {
            Batch b;
            size_t n;
            in >> b.texture >> b.blend >> n;
            b.v.resize(n * 4);
            for (SDL_Vertex& v : b.v) {
                int cr, cg, cb, ca;
                in >> v.position.x >> v.position.y >> v.tex_coord.x >> v.tex_coord.y >> cr >> cg >> cb >> ca;
                v.color = {Uint8(cr), Uint8(cg), Uint8(cb), Uint8(ca)};
            }
            batches.push_back(std::move(b));
        }
    }
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    std::vector<double> ms;
    for (int f = 0; f < frames + 1; ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        SDL_SetRenderTarget(r, target);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Batch& b : batches) {
            SDL_Texture* t = textures[b.texture];
            SDL_SetTextureBlendMode(t, b.blend ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            const auto [tw, th] = sizes[b.texture];
            for (size_t q = 0; q < b.v.size() / 4; ++q) {
                const SDL_Vertex* quad = &b.v[q * 4];
                if (drawAsCopy(r, t, tw, th, quad)) continue;
                SDL_SetTextureColorMod(t, 255, 255, 255);
                SDL_SetTextureAlphaMod(t, 255);
                const int idx[6] = {0, 1, 2, 0, 2, 3};
                SDL_RenderGeometry(r, t, quad, 4, idx, 6);
            }
        }
        SDL_RenderFlush(r);
        if (f > 0) ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("{\"frames\": %zu, \"median_ms\": %.3f, \"max_ms\": %.3f}\n", ms.size(), ms[ms.size() / 2], ms.back());
    return 0;
}
