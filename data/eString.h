#pragma once
// Ids of the localized texts of the string table.
enum class eString : int {
    NOT_ENOUGH_GOLD = 301,
};
