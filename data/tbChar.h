#pragma once
// One ball character of the character table.
#include <string>

struct tbChar {
    int nId = 0;
    std::string szName;
    int nForce = 0;
    int nAngle = 0;
    std::string szImage;
    float fHeight = 0;
    int nPrice = 0;
    bool bSell = false;
};
