#include "app/Launcher.h"
#include "data/HugePages.h"

int main(int argc, char** argv) {
    HugePages::useForHeap();
    if (Launcher::runsItself(argc, argv)) return Launcher::runItself(argc, argv);
    return Launcher::runProgram(argc, argv);
}
