#include "stages/Validate.h"

#include <iostream>

int RunValidate(const ValidateOptions&) {
    std::cerr << "validate: not built yet\n";
    return 2;
}
