// The reference for the game's launch: a bare SDL program that opens a window of the game's size
// with the same renderer, draws one full-screen picture and prints a line once it is on the
// screen. Nothing of the game or the engine.
//   bare_window IMAGE.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) return 1;
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(w, -1, 0);
    if (!r) return 1;
    SDL_Surface* s = IMG_Load(argv[1]);
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
    SDL_RenderClear(r);
    if (t) SDL_RenderCopy(r, t, nullptr, nullptr);
    SDL_RenderPresent(r);
    std::printf("{\"first_picture\": true}\n");
    std::fflush(stdout);
    if (t) SDL_DestroyTexture(t);
    if (s) SDL_FreeSurface(s);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
