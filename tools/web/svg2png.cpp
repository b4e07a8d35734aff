// svg2png IN.svg OUT.png SIZE: the page's icons, drawn by the same SVG loader as the game.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

// Exported by SDL2_image 2.6 but missing from its header.
extern "C" SDL_Surface* IMG_LoadSizedSVG_RW(SDL_RWops* src, int width, int height);

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: svg2png IN.svg OUT.png SIZE\n");
        return 2;
    }
    int size = std::atoi(argv[3]);
    if (size < 16 || size > 4096) {
        std::fprintf(stderr, "svg2png: SIZE must be between 16 and 4096\n");
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* s = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
    if (in) SDL_RWclose(in);
    if (!s || IMG_SavePNG(s, argv[2]) != 0) {
        std::fprintf(stderr, "svg2png: %s -> %s: %s\n", argv[1], argv[2], SDL_GetError());
        return 1;
    }
    SDL_FreeSurface(s);
    return 0;
}
