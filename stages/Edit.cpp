#include "stages/Edit.h"

#include <iostream>

int RunEdit(const EditOptions&) {
    std::cerr << "edit: not built yet\n";
    return 2;
}
