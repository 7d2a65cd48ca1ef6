#include "data/TileMaterials.h"

namespace {

constexpr std::array<char, kTileMaterialCount + 1> kLetters = [] {
    std::array<char, kTileMaterialCount + 1> letters{};
    for (std::size_t i = 0; i < kTileMaterials.size(); ++i) letters[i] = kTileMaterials[i].letter;
    return letters;
}();

// A letter is a capital (a digit would read as part of a tile number) and names one material
// only, or the table's order would decide a token silently.
constexpr bool LettersAreUnique() {
    for (std::size_t i = 0; i < kTileMaterials.size(); ++i) {
        if (kTileMaterials[i].letter < 'A' || kTileMaterials[i].letter > 'Z') return false;
        for (std::size_t j = i + 1; j < kTileMaterials.size(); ++j) {
            if (kTileMaterials[i].letter == kTileMaterials[j].letter) return false;
        }
    }
    return true;
}
static_assert(LettersAreUnique(), "each tile material needs a capital letter of its own");

}  // namespace

int TileMaterialOfToken(std::string_view token) {
    for (int i = 0; i < kTileMaterialCount; ++i) {
        if (token.find(kTileMaterials[static_cast<std::size_t>(i)].letter) != std::string_view::npos) return i;
    }
    return -1;
}

std::string_view TileMaterialLetters() { return {kLetters.data(), static_cast<std::size_t>(kTileMaterialCount)}; }
