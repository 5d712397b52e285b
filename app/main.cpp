// saravento: the desktop program.
#include <cstdio>

int main() {
    std::fputs("saravento: the game window is not built yet\n", stderr);
    return 1;
}
