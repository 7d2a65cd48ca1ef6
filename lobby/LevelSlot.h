#pragma once
// One level of the level select: its number, locked or unlocked face, best score and leaderboard
// mark. The level is the number after the first "_" of the slot object's name; the slot works out
// its look once, the first time it is shown.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"

class LevelSlot : public engine::ComponentOf<LevelSlot> {
public:
    engine::Ref<engine::ui::UILabel> labelLevelOpen;
    engine::Ref<engine::ui::UILabel> labelLevelBest;
    /// The locked face.
    engine::Ref<engine::SceneObject> objClose;
    /// The unlocked face; it carries the two-faced turn button.
    engine::Ref<engine::SceneObject> objOpen;
    engine::Ref<engine::Transform> transPlayBtn;
    /// Marks of a level that has a leaderboard, one on each face.
    engine::Ref<engine::SceneObject> objHasRank, objHasRank2;
    engine::Ref<engine::ui::UIButton> btnRank;
    int m_nLevel = 1;

    /// The level last left, in the list.
    static constexpr engine::Color kLastPlayedColor{1, 0, 0, 1};

    LevelSlot();

    /// Plays the slot's level and has the lobby reopen the level select afterwards.
    void OnClickGotoGame();
    /// Turns the unlocked face without running its click action (it turns while hidden too).
    void Turn();
    /// Whether the slot showed its unlocked face when it started.
    bool IsUnlocked() const { return objOpen && objOpen->activeSelf(); }

private:
    void Start() override;
};
