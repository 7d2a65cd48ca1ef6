#include "stages/Measure.h"

#include <iostream>

int RunMeasure(const MeasureOptions&) {
    std::cerr << "measure: not built yet\n";
    return 2;
}
