#pragma once
// The interface's colours in one place: text on the slate frames, the frames' and cards' fills,
// and the dim layers behind panels. Layouts name a colour from here instead of writing one.
#include "engine/core/Math.h"

namespace palette {

// Text.
inline constexpr engine::Color kText{0.97f, 0.95f, 0.88f, 1};  // cream, on every frame
inline constexpr engine::Color kGold{1.0f, 0.84f, 0.36f, 1};   // titles, prices, rewards
inline constexpr engine::Color kSoftText{0.78f, 0.80f, 0.90f, 1};
inline constexpr engine::Color kMuted{0.72f, 0.74f, 0.82f, 1};  // rules and small print
inline constexpr engine::Color kLockedText{0.62f, 0.62f, 0.70f, 1};
inline constexpr engine::Color kFailedText{1.0f, 0.45f, 0.4f, 1};
// The message box's text is a shade whiter than the frames' cream, its captions plain white.
inline constexpr engine::Color kMessageText{0.97f, 0.96f, 0.92f, 1};
inline constexpr engine::Color kCaption{1, 1, 1, 1};
// The rankings rows: near-white names and values, the rank and the player's outline in gold.
inline constexpr engine::Color kBoardText{0.98f, 0.98f, 0.96f, 1};
inline constexpr engine::Color kBoardGold{1.0f, 0.82f, 0.36f, 1};
// The keys and the gold at the top of the lobby, and the gains and costs that rise from them.
inline constexpr engine::Color kBalanceText = engine::Color::FromBytes(255, 214, 92);
inline constexpr engine::Color kKeyText = engine::Color::FromBytes(250, 248, 240);
inline constexpr engine::Color kGainText = engine::Color::FromBytes(120, 230, 110);
inline constexpr engine::Color kSpendText = engine::Color::FromBytes(255, 110, 96);

// Frames, cards and plates.
inline constexpr engine::Color kBoardRow{0.23f, 0.25f, 0.37f, 1};
inline constexpr engine::Color kCurrencyBar{0.08f, 0.09f, 0.14f, 0.85f};
inline constexpr engine::Color kCard{0.18f, 0.22f, 0.32f, 1};  // a house ad without a picture
inline constexpr engine::Color kTrack{0.2f, 0.22f, 0.3f, 1};   // under a fill bar
inline constexpr engine::Color kLoadingCover = engine::Color::FromBytes(28, 30, 44);
// Tints of the dark plate art under a header or an overlay.
inline constexpr engine::Color kPlate{1, 1, 1, 0.85f};
inline constexpr engine::Color kHeaderPlate{1, 1, 1, 0.8f};
inline constexpr engine::Color kBoardLoadingPlate{0, 0, 0, 0.7f};

// Dim layers, lightest first: the lighter ones keep what they cover readable.
inline constexpr engine::Color kDimClear{0, 0, 0, 0};  // takes taps, shows nothing
inline constexpr engine::Color kDimWaiting = engine::Color::FromBytes(0, 0, 0, 100);
inline constexpr engine::Color kDimField{0.04f, 0.04f, 0.08f, 0.55f};  // play field, level and characters
inline constexpr engine::Color kDimMessage = engine::Color::FromBytes(0, 0, 0, 120);
inline constexpr engine::Color kDimWindow{0.04f, 0.04f, 0.08f, 0.72f};  // exit and start windows
inline constexpr engine::Color kDimPanel{0.04f, 0.04f, 0.08f, 0.78f};   // weekly, options, rating
inline constexpr engine::Color kDimAdPage{0.04f, 0.04f, 0.08f, 0.85f};

}  // namespace palette
