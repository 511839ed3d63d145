// The critterbet-play program: the headless player on the command line.
#include "player.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return cb::player::PlayerMain(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
