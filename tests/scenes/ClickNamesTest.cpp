// Every click entry the layouts build names a handler its target publishes: a misspelt name would
// otherwise only show when a player taps that button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Messages.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPopupList.h"
#include "lobby/LobbyManager.h"
#include "lobby/TurnForButton.h"
#include "support/Harness.h"

namespace {

using namespace engine;
using engine::ui::ClickList;

std::string PathOf(const SceneObject& object) {
    std::string path = object.name();
    for (const Transform* up = object.transform()->parent(); up; up = up->parent()) {
        path = up->GetObject()->name() + "/" + path;
    }
    return path;
}

// Entries of one list that reach no handler, as "where: method on target".
void CheckList(const std::string& where, SceneObject& owner, const ClickList& list, std::vector<std::string>& faults) {
    for (const ui::ClickTarget& entry : list) {
        SceneObject* target = entry.Destination(&owner);
        if (!target) {
            faults.push_back(where + ": " + entry.method + " to an object that is gone");
        } else if (!entry.method.empty() && !HasHandler(*target, entry.method)) {
            faults.push_back(where + ": " + entry.method + " on " + target->name());
        }
    }
}

void CheckObject(const std::string& built, SceneObject& object, std::vector<std::string>& faults, int& lists) {
    const std::string where = built + " " + PathOf(object);
    const auto check = [&](const ClickList& list) {
        CheckList(where, object, list, faults);
        ++lists;
    };
    for (const ui::UIButton* button : object.GetComponents<ui::UIButton>()) check(button->onClick());
    for (ui::UIToggle* toggle : object.GetComponents<ui::UIToggle>()) check(toggle->onChange());
    for (ui::UIPopupList* popup : object.GetComponents<ui::UIPopupList>()) check(popup->onChange());
    // A two-faced button runs its button's first entry itself, after the turn.
    for (const TurnForButton* turn : object.GetComponents<TurnForButton>()) check(turn->m_edOnClick);
}

void CheckTree(const std::string& built, SceneObject& root, std::vector<std::string>& faults, int& lists) {
    CheckObject(built, root, faults, lists);
    for (const Transform* child : root.transform()->children()) CheckTree(built, *child->GetObject(), faults, lists);
}

TEST(ClickNamesTest, EveryClickEntryOfEverySceneAndTemplateNamesAHandlerOfItsTarget) {
    Harness harness;
    std::vector<std::string> faults;
    int lists = 0;
    const std::vector<std::string> scenes = SceneManager::Names();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        ASSERT_TRUE(harness.Load(scene)) << scene;
        harness.RunFrames(2);  // started: the click entries added at start are there too
        if (LobbyManager* lobby = LobbyManager::existing()) {
            // Panels add entries of their own when first shown (their slots' buttons).
            for (const char* open : {"OnClickLevelPanel", "OnClickOpenInvenPanel", "OnClickOpenWeeklyPanel",
                                     "OnClickOptionPanel", "OnClickAdminPanel"}) {
                SendMessage(lobby->GetObject(), open);
            }
            harness.RunFrames(2);
        }
        for (SceneObject* object : AllLiveObjects()) CheckObject(scene, *object, faults, lists);
    }
    for (const std::string& name : Templates::Names()) {
        if (const Ref<SceneObject> root = Templates::Load(name)) CheckTree("template " + name, *root, faults, lists);
    }
    EXPECT_GT(lists, 0);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

}  // namespace
