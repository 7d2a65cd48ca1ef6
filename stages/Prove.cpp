#include "stages/Prove.h"

#include <iostream>

int RunProve(const ProveOptions&) {
    std::cerr << "prove: not built yet\n";
    return 2;
}
