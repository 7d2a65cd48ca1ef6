// The characters panel: which characters its strip lists, buying with gold through the question
// box, equipping, and the arrows that hint at slots out of view.
#include <gtest/gtest.h>

#include "base/Global.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "engine/ui/UIScrollView.h"
#include "lobby/CharPanel.h"
#include "lobby/CharSlot.h"
#include "lobby/LobbyFixture.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"

namespace {

using namespace engine;

class CharPanelTest : public ::testing::Test {
protected:
    // Opens the panel through its lobby button, as a player would, and returns the lobby's own
    // panel. It uses EXPECT since googletest's ASSERT macros cannot be used in a function that
    // returns a value.
    CharPanel& Open() {
        EXPECT_TRUE(app.Click("btnCharPanel"));
        return *app.Lobby().m_CharPanel;
    }
    // Finds a slot by character number, not by its place in the strip. The result is null when the
    // character is not listed, and the slot still belongs to the panel.
    CharSlot* Slot(int id) {
        for (const Ref<CharSlot>& slot : app.Lobby().m_CharPanel->Slots()) {
            if (slot && slot->m_nIndex == id) return slot.Get();
        }
        return nullptr;
    }
    // An unset reference counts as not shown, so optional markers can be tested without a null
    // check first.
    static bool Shown(const Ref<SceneObject>& object) { return object && object->activeSelf(); }
    InLobby app;
};

TEST(CharPanelArrowTest, TheThresholdsFollowTheCellWidthAndTheSlotCount) {
    // The first bound is minus half a cell: -200 / 2 = -100. The second is 10 less one cell for
    // each slot beyond the four in view: 10 - 2 * 200 = -390 for six slots, and plain 10 for four.
    EXPECT_EQ(CharPanel::ArrowBounds(200, 6), std::make_pair(-100.0f, -390.0f));
    EXPECT_EQ(CharPanel::ArrowBounds(200, 4), std::make_pair(-100.0f, 10.0f));
}

TEST_F(CharPanelTest, TheStripListsWhatIsForSaleAndTheOwnedStarter) {
    // A character neither for sale nor owned, and one owned though no longer for sale.
    TableManager::instance()->ParseXml(
        "<Table><Object nID=\"11\" szName=\"Hidden\" szImage=\"char_01\" nPrice=\"9000\" bSell=\"0\"/>"
        "<Object nID=\"12\" szName=\"Gift\" szImage=\"char_02\" nPrice=\"9100\" bSell=\"0\"/></Table>",
        TableManager::eType_Xml::eChar);
    // Ownership alone must bring number 12 into the strip. Number 11 is left unowned, so it has no
    // reason to appear.
    PrefsManager::SetHaveChar(12);
    const CharPanel& chars = Open();
    std::vector<std::string> names;
    for (const Ref<CharSlot>& slot : chars.Slots()) names.push_back(slot->GetObject()->name());
    const std::vector<std::string> expected{"CharSlot_1", "CharSlot_2", "CharSlot_3", "CharSlot_4",
                                            "CharSlot_5", "CharSlot_6", "CharSlot_7", "CharSlot_8",
                                            "CharSlot_9", "CharSlot_10", "CharSlot_12"};
    // The parsed rows join the ten characters already in the table instead of replacing them, so
    // the list ends with number 12 and only number 11 is missing.
    EXPECT_EQ(names, expected);  // by price, as the table gives them
    const CharSlot& starter = *Slot(1);
    EXPECT_EQ(starter.labelName->text(), "Pebble");
    EXPECT_TRUE(Shown(starter.objOwner));
    EXPECT_TRUE(Shown(starter.objEquip));
    EXPECT_FALSE(starter.btnBuy->GetObject()->activeSelf());
    ASSERT_NE(starter.sprChar->texture(), nullptr);  // its picture file loaded
    EXPECT_EQ(Slot(5)->labelPrice->text(), "1,400");
    EXPECT_FALSE(Shown(Slot(5)->objOwner));
    EXPECT_EQ(chars.m_fMinPos, -80);
    // The cells are 160 wide and eleven slots are listed, seven more than the four in view. The
    // other bound is half a cell, -80.
    EXPECT_EQ(chars.m_fMaxPos, 10 - 7 * 160);
}

TEST_F(CharPanelTest, TheDeveloperViewListsEveryCharacterWithItsFigures) {
    // This character is neither for sale nor owned, so only the developer view can list it.
    TableManager::instance()->ParseXml(
        "<Table><Object nID=\"11\" szName=\"Hidden\" nForce=\"77\" nAngle=\"12\" szImage=\"char_01\" nPrice=\"9000\" "
        "bSell=\"0\"/></Table>",
        TableManager::eType_Xml::eChar);
    // The flag is set before the panel opens, so that it is in force when the slots are filled.
    Global::IS_ADMIN_VIEW = true;
    Open();
    ASSERT_NE(Slot(11), nullptr);
    EXPECT_TRUE(Shown(Slot(11)->m_Admin.objRoot));
    EXPECT_EQ(Slot(11)->m_Admin.labelForce->text(), "77");
    EXPECT_EQ(Slot(11)->m_Admin.labelAngle->text(), "12");
}

TEST_F(CharPanelTest, BuyingWithTooLittleGoldChangesNothing) {
    // Character 2 costs 300, so this is one gold short.
    DataManager::instance()->IncreaseGold(299);
    Open();
    Slot(2)->btnBuy->Press();
    app.harness.RunFrame();
    EXPECT_EQ(app.Status(), "Not enough gold");
    // The gold is checked before the question is asked, so the player never confirms a purchase
    // that cannot be paid.
    EXPECT_FALSE(MsgBox::instance()->IsBoxVisible());
    EXPECT_EQ(DataManager::instance()->GOLD(), 299);
    EXPECT_FALSE(PrefsManager::IsHaveChar(2));
    EXPECT_EQ(DataManager::instance()->EQUIP_CHAR(), 1);
}

TEST_F(CharPanelTest, BuyingWithExactlyThePriceAsksThenPaysOwnsAndEquips) {
    // Exactly the price has to be enough, leaving 0 gold after the purchase.
    DataManager::instance()->IncreaseGold(300);
    CharPanel& chars = Open();
    Slot(2)->btnBuy->Press();
    app.harness.RunFrame();
    ASSERT_TRUE(MsgBox::instance()->IsBoxVisible());
    EXPECT_EQ(MsgBox::instance()->BoxText(), "Do you buy a new char\nin 300 gold?");
    EXPECT_EQ(DataManager::instance()->GOLD(), 300);  // nothing paid before OK
    ASSERT_TRUE(app.Click("btnOk"));
    EXPECT_EQ(DataManager::instance()->GOLD(), 0);
    EXPECT_TRUE(PrefsManager::IsHaveChar(2));
    EXPECT_EQ(DataManager::instance()->EQUIP_CHAR(), 2);
    EXPECT_EQ(app.Status(), "You have purchased a new char in 300 gold.");
    EXPECT_TRUE(Shown(Slot(2)->objEquip));
    EXPECT_FALSE(Shown(Slot(1)->objEquip));
    // Bought once: a second tap on buy asks nothing.
    MsgBox::instance()->HideMsg();
    // The handler is called directly because the buy button is hidden on an owned character, as
    // the starter's slot shows. The handler has to turn the request down by itself.
    chars.OnClickBuyChar(Slot(2)->GetObject());
    EXPECT_FALSE(MsgBox::instance()->IsActiveMsg());
}

TEST_F(CharPanelTest, TheBackKeyDismissesTheQuestionUnansweredBeforeItClosesThePanel) {
    DataManager::instance()->IncreaseGold(5000);
    CharPanel& chars = Open();
    chars.OnClickBuyChar(Slot(3)->GetObject());
    ASSERT_TRUE(MsgBox::instance()->IsBoxVisible());
    // The key goes to the open question first and only then to the panel under it, so closing both
    // takes two presses. Dismissing the box is not an OK: no gold is taken and nothing becomes
    // owned.
    app.BackKey();
    EXPECT_FALSE(MsgBox::instance()->IsActiveMsg());
    EXPECT_TRUE(chars.GetObject()->activeSelf());
    EXPECT_EQ(DataManager::instance()->GOLD(), 5000);
    EXPECT_FALSE(PrefsManager::IsHaveChar(3));
    app.BackKey();
    EXPECT_FALSE(chars.GetObject()->activeSelf());
}

TEST_F(CharPanelTest, EquippingTakesOwnedCharactersOnlyAndTheStarterComesBack) {
    PrefsManager::SetHaveChar(3);
    CharPanel& chars = Open();
    // This goes round the slot's button to show that the handler checks ownership itself.
    chars.OnClickEquipChar(Slot(4)->GetObject());  // not owned
    EXPECT_EQ(DataManager::instance()->EQUIP_CHAR(), 1);
    Slot(3)->btnEquip->Press();
    EXPECT_EQ(DataManager::instance()->EQUIP_CHAR(), 3);
    EXPECT_TRUE(Shown(Slot(3)->objEquip));
    EXPECT_FALSE(Shown(Slot(1)->objEquip));
    // The equip button has to return to the starter's slot once another character is worn, or the
    // player could not switch back.
    ASSERT_TRUE(Slot(1)->btnEquip->GetObject()->activeSelf());
    Slot(1)->btnEquip->Press();
    EXPECT_EQ(DataManager::instance()->EQUIP_CHAR(), 1);
    EXPECT_TRUE(Shown(Slot(1)->objEquip));
}

TEST_F(CharPanelTest, TheArrowsShowWhereSlotsLieOutOfView) {
    CharPanel& chars = Open();
    // The arrows follow the strip's position from frame to frame, so a frame has to run before
    // they can be read.
    app.harness.RunFrame();
    EXPECT_FALSE(chars.objArrowPrev->activeSelf());
    EXPECT_TRUE(chars.objArrowNext->activeSelf());
    auto* scroll = chars.transCliping->GetObject()->GetComponent<ui::UIScrollView>();
    // Ten slots of 160 with four in view leave 6 * 160 = 960 to scroll, so -2000 is cut back to
    // that. The threshold for the next arrow is 10 - 960 = -950, just short of the end, so the
    // arrow goes out there.
    scroll->MoveBy({-2000, 0});  // past the end: held at the last four slots
    app.harness.RunFrames(2);
    EXPECT_TRUE(chars.objArrowPrev->activeSelf());
    EXPECT_FALSE(chars.objArrowNext->activeSelf());
}

}  // namespace
