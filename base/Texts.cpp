/*
 * Fetches localized texts through one replaceable lookup function and fills numbered marks in
 * them; until a lookup is set, texts come back empty.
 */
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

std::string Texts::Format(eString id, std::initializer_list<std::string_view> values) {
    std::string text = Get(id);
    std::size_t place = 0;
    for (const std::string_view value : values) {
        const std::string mark = "{" + std::to_string(place++) + "}";
        // The search resumes after the inserted value, so a value that contains its own mark
        // cannot loop forever.
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}
