#include "base/Texts.h"

#include <utility>

namespace {
Texts::Lookup& CurrentLookup() {
    static Texts::Lookup lookup;
    return lookup;
}
}  // namespace

void Texts::SetLookup(Lookup lookup) { CurrentLookup() = std::move(lookup); }

std::string Texts::Get(eString id) {
    const Lookup& lookup = CurrentLookup();
    return lookup ? lookup(id) : std::string();
}
