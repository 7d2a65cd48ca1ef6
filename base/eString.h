#pragma once
// Ids of the localized texts of the string table (Table/tb_gamestring).
#include <array>

enum class eString : int {
    EXIT_GAME = 100,
    GOOGLE_LOGIN = 101,
    NEW_APK = 102,
    TRY_FAIL = 103,
    REVIEW_TITLE = 200,
    REVIEW_TEXT = 201,
    REVIEW_THANK = 202,
    REVIEW_RATE_BTN = 203,
    ASK_BUY = 300,
    NOT_ENOUGH_GOLD = 301,
    BUTTON_OK = 900,
    BUTTON_CANCEL = 901,
    BUTTON_EXIT = 902,
    BUTTON_RETRY = 903,
    BOARD_LEVEL_TOTAL = 1200,
    BOARD_WEEKLY_TOTAL = 1201,
    WEEKLY_REWARDS_LATER = 1202,
};

/// Every member, so the shipped table can be checked against the enumeration.
inline constexpr std::array kEveryString{
    eString::EXIT_GAME,    eString::GOOGLE_LOGIN,    eString::NEW_APK,      eString::TRY_FAIL,
    eString::REVIEW_TITLE, eString::REVIEW_TEXT,     eString::REVIEW_THANK, eString::REVIEW_RATE_BTN,
    eString::ASK_BUY,      eString::NOT_ENOUGH_GOLD, eString::BUTTON_OK,    eString::BUTTON_CANCEL,
    eString::BUTTON_EXIT,  eString::BUTTON_RETRY,
    eString::BOARD_LEVEL_TOTAL, eString::BOARD_WEEKLY_TOTAL, eString::WEEKLY_REWARDS_LATER,
};
