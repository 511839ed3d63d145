// The critterbet-check program: the content checker on the command line.
#include "checker.h"

#include <iostream>

int main(int argc, char** argv) {
    return cb::checker::CheckerMain(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
