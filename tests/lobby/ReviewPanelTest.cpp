// The rating prompt as the lobby makes it, a copy of the template "ReviewPanel": it holds the
// scene's input to itself while up, its stars fill by the number in their names, and the rating
// either opens the store page or thanks the player.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Define.h"
#include "data/GameString.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UISystem.h"
#include "lobby/NameId.h"
#include "lobby/PanelFixture.h"
#include "lobby/ReviewPanel.h"
#include "platform/device/Device.h"

using engine::LogCapture;
using engine::Ref;
using engine::SceneObject;

namespace {

// Puts a copy of the prompt into an otherwise empty scene and runs the frame that starts it, so
// each test begins with the prompt already up.
class ReviewPanelTest : public ::testing::Test {
protected:
    explicit ReviewPanelTest(HarnessOptions options = {}) : fixture(std::move(options)) {
        // The scene registered under the host name builds nothing, because the prompt comes from a
        // template and not from a panel builder. The fixture's own panel therefore stays empty,
        // and its Open and Component must not be used in these tests.
        engine::SceneManager::Register(PanelFixture::kHostScene, [] {});
        EXPECT_TRUE(fixture.harness.Load(PanelFixture::kHostScene));
        const Ref<SceneObject> tmpl = engine::Templates::Load("ReviewPanel");
        EXPECT_TRUE(tmpl);
        prompt = Ref<SceneObject>(engine::Instantiate(tmpl.Get()));
        review = prompt->GetComponent<Review>();
        fixture.harness.RunFrame();
    }
    // Looked up through the current UI system, so it is found even while the prompt has it
    // switched off.
    SceneObject* EventSystem() const { return engine::ui::UISystem::Current()->EventSystem(); }
    bool Click(const std::string& name) {
        if (!fixture.harness.Click(name)) return false;
        fixture.harness.RunFrame();
        return true;
    }
    // Each comparison adds 0 or 1, so the result is the number of stars wearing the lit sprite,
    // wherever they stand in the row.
    int LitStars() const {
        int lit = 0;
        for (const auto& star : review->m_StarBtns)
            lit += star->GetComponent<engine::ui::UISprite>()->spriteName() == "icon_star_on";
        return lit;
    }

    PanelFixture fixture;
    Ref<SceneObject> prompt;
    Review* review = nullptr;
};

TEST_F(ReviewPanelTest, WhileUpThePromptAloneTakesTaps) {
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(prompt->activeInHierarchy());
    // The prompt switches the scene's event system off and keeps a reference to it, which lets it
    // switch the same object on again when it closes.
    EXPECT_FALSE(EventSystem()->activeSelf());
    EXPECT_EQ(review->objEventSystem.Get(), EventSystem());
    EXPECT_EQ(review->labelTitle->text(), "Enjoying Crumbala?");  // the string table's English row
    ASSERT_TRUE(Click("btnClose"));
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_TRUE(EventSystem()->activeSelf());
}

TEST_F(ReviewPanelTest, EachStarFillsTheRowToItsNumber) {
    // The order goes up and down on purpose: from 4 to 1 three stars have to go dark, which a
    // rising order would never check.
    for (const int n : {4, 1, 5, 2, 3}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(Click("Star_" + std::to_string(n)));
        EXPECT_EQ(review->m_nStarCount, n);
        // The fill is the share of five stars, so 4 gives 0.8.
        EXPECT_FLOAT_EQ(review->sprFill->fillAmount(), static_cast<float>(n) / 5);
        EXPECT_EQ(LitStars(), n);
    }
}

// A star object without its number after the first "_" is logged and changes nothing.
TEST_F(ReviewPanelTest, AStarNamedWithoutItsNumberIsIgnored) {
    // Gives the prompt a known state, count 2 and fill 0.4, that each bad name below has to leave
    // alone.
    ASSERT_TRUE(Click("Star_2"));
    // The names cover a missing "_", a missing number, letters, a number with a tail and numbers
    // outside 1 to 5. In "Big_Star_4" the text after the first "_" is "Star_4", which is no
    // number.
    for (const char* name : {"Star", "Star_", "Star_x", "Star_3b", "Star_0", "Star_6", "Big_Star_4"}) {
        SCOPED_TRACE(name);
        SceneObject* odd = engine::CreateObject(name);
        LogCapture log;
        // The handler is called directly, since these objects are no buttons of the prompt. It
        // takes its sender as a std::any, which keeps the exact type, so a Ref is wrapped and not
        // a raw pointer.
        review->OnClickStar(std::any(Ref<SceneObject>(odd)));
        EXPECT_TRUE(
            log.Contains(std::string("# a review star needs its number 1 to 5 after the first _: ") + name));
        EXPECT_EQ(review->m_nStarCount, 2);
        EXPECT_FLOAT_EQ(review->sprFill->fillAmount(), 0.4f);
    }
    // Reading the number has no upper limit of its own; the range 1 to 5 is the prompt's rule.
    EXPECT_EQ(NameId("Star_12"), 12);
}

TEST_F(ReviewPanelTest, RatingBeforeChoosingAStarDoesNothing) {
    LogCapture log;
    ASSERT_TRUE(Click("btnRate"));
    EXPECT_FALSE(log.Contains("> Analytics : Review"));
    // The rating part is still showing, so the player can choose a star and try again.
    EXPECT_TRUE(review->objRating->activeSelf());
    EXPECT_TRUE(prompt->activeSelf());
}

TEST_F(ReviewPanelTest, FewerThanFiveStarsThankThePlayerAndStay) {
    LogCapture log;
    ASSERT_TRUE(Click("Star_3"));
    ASSERT_TRUE(Click("btnRate"));
    EXPECT_TRUE(log.Contains("> Analytics : Review Star=3"));
    // The thanks replace the rating part within the same prompt, so input stays held until the
    // player taps OK.
    EXPECT_FALSE(review->objRating->activeSelf());
    EXPECT_TRUE(review->objNoGood->activeInHierarchy());
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_FALSE(EventSystem()->activeSelf());
    EXPECT_TRUE(platform::Device::OpenedLinks().empty());
    ASSERT_TRUE(Click("btnOk"));
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_TRUE(EventSystem()->activeSelf());
}

TEST_F(ReviewPanelTest, FiveStarsOpenTheStorePageAndClose) {
    LogCapture log;
    ASSERT_TRUE(Click("Star_5"));
    ASSERT_TRUE(Click("btnRate"));
    EXPECT_TRUE(log.Contains("> Analytics : Review Star=5"));
    // Exactly one link is required before front() is read, as an empty list has no first element.
    ASSERT_EQ(platform::Device::OpenedLinks().size(), 1u);
    EXPECT_EQ(platform::Device::OpenedLinks().front(), "market://details?id=" + Define::MyURL());
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_TRUE(EventSystem()->activeSelf());
}

// The language has to go in through the options: the base constructor already creates the prompt
// and runs its first frame, so a later change would come after the texts were set.
class KoreanReviewPanelTest : public ReviewPanelTest {
protected:
    KoreanReviewPanelTest() : ReviewPanelTest({.language = "ko"}) {}
};

TEST_F(KoreanReviewPanelTest, KoreanPlayersReadTheLocalizedTexts) {
    GameString& strings = *GameString::instance();
    EXPECT_EQ(review->labelTitle->text(), strings.GetString(eString::REVIEW_TITLE));
    EXPECT_EQ(review->labelText->text(), strings.GetString(eString::REVIEW_TEXT));
    EXPECT_EQ(review->labelRateBtn->text(), strings.GetString(eString::REVIEW_RATE_BTN));
    EXPECT_NE(review->labelTitle->text(), "Like Crumbala?");
    // The thanks text belongs to the part shown after a rating below five, so a low rating is
    // given before it is read.
    ASSERT_TRUE(Click("Star_1"));
    ASSERT_TRUE(Click("btnRate"));
    EXPECT_EQ(review->labelNoGoodText->text(), strings.GetString(eString::REVIEW_THANK));
}

TEST(ReviewPanelPictureTest, ThePromptAtPhoneSize) {
    PanelFixture fixture({.offscreen = true});
    ASSERT_NE(fixture.harness.Offscreen(), nullptr);
    engine::SceneManager::Register(PanelFixture::kHostScene, [] {});
    ASSERT_TRUE(fixture.harness.Load(PanelFixture::kHostScene));
    SceneObject* prompt = engine::Instantiate(engine::Templates::Load("ReviewPanel").Get());
    fixture.harness.RunFrame();
    // The star is found by name and handed straight to the handler, so the picture shows the row
    // filled to four.
    prompt->GetComponent<Review>()->OnClickStar(std::any(Ref<SceneObject>(engine::FindObject("Star_4"))));
    fixture.harness.RunFrame();
    const std::string path = Harness::PicturePath("review_panel.png");
    ASSERT_TRUE(fixture.harness.GetBoot().Render().SaveScreenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
