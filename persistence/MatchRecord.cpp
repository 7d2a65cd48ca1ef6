#include "persistence/MatchRecord.h"

#include <algorithm>

void MatchRecord::Split(int nValue, int& nTotal, int& nWin, int& nDraw) {
    const auto bits = static_cast<unsigned>(nValue);
    nTotal = static_cast<int>(bits & 0x7FFu);
    nWin = static_cast<int>((bits >> 11) & 0x3FFu);
    nDraw = static_cast<int>((bits >> 21) & 0x3FFu);
}

int MatchRecord::Merge(int nValue, bool bWin) {
    int nTotal = 0, nWin = 0, nDraw = 0;
    Split(nValue, nTotal, nWin, nDraw);
    if (bWin) {
        ++nWin;
    } else {
        ++nDraw;
    }
    // Counts saturate at their field width so one never spills into the next.
    nWin = std::min(nWin, 0x3FF);
    nDraw = std::min(nDraw, 0x3FF);
    return nTotal | (nWin << 11) | (nDraw << 21);
}
