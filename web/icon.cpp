// saravento-icon: the page's icons (its tab, its home-screen tile) as PNG files, painted by the
// same code that paints the desktop window's icon. Built natively; scripts/build Web runs it.
//   saravento-icon OUT.png SIZE
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sprites.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: saravento-icon OUT.png SIZE\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "saravento-icon: SIZE is from 16 to 1024\n");
        return 2;
    }
    SDL_Surface* icon = app::PaintSprite("dice_color", size, nullptr);
    if (!icon) {
        std::fprintf(stderr, "saravento-icon: nothing painted: %s\n", SDL_GetError());
        return 1;
    }
    const bool saved = IMG_SavePNG(icon, argv[1]) == 0;
    if (!saved) std::fprintf(stderr, "saravento-icon: cannot write %s: %s\n", argv[1], IMG_GetError());
    SDL_FreeSurface(icon);
    return saved ? 0 : 1;
}
