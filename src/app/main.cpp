// Entry point of the game: the desktop runner, or the headless runner with --headless.
#include <cstdio>

int main() {
    std::puts("pearlsea: the runner is not built yet");
    return 0;
}
