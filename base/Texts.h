#pragma once
// The interface's texts by id, in the player's language. The string table lives a layer above
// the message box that shows them, so the start-up hands its lookup down here.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/eString.h"

class Texts {
public:
    using Lookup = std::function<std::string(eString)>;

    /// Replaces the lookup; an empty one makes every text empty.
    static void SetLookup(Lookup lookup);
    static std::string Get(eString id);
    /// The text of an id with each "{0}", "{1}", ... replaced by the value of that place.
    static std::string Format(eString id, std::initializer_list<std::string_view> values);

    Texts() = delete;
};
