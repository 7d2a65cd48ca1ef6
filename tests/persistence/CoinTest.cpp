// The gold widget as the screens show it: built by its layout over the real store, in the real
// scenes, driven by DataManager's gold changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/ui/UITween.h"
#include "persistence/Coin.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "persistence/Ticket.h"
#include "platform/time/Culture.h"
#include "scenes/ui/CurrencyWidgets.h"
#include "support/Harness.h"

namespace {

using engine::Ref;
using engine::SceneObject;

// An empty screen outside the lobby scenes to hold the widget (the start scene moves on to the
// lobby at its first frame).
constexpr const char* kWidgetScene = "WidgetScreen";

class CoinTest : public ::testing::Test {
protected:
    CoinTest() {
        platform::Culture::SetCurrent("en_US");
        engine::SceneManager::Register(kWidgetScene, [] {});
        harness.Load(kWidgetScene);
    }
    ~CoinTest() override { PrefsManager::CloseStore(); }

    static DataManager& Data() { return *DataManager::instance(); }
    static Coin& Build(int gold) {
        Data().GOLD(gold);
        return *BuildCoinWidget(nullptr, {.pos = {300, 560}});
    }
    static float IconX(const Coin& coin) { return coin.transIcon->localPosition().x; }
    static float LabelX(const Coin& coin) { return coin.labelMyGold->transform()->localPosition().x; }
    static bool Shown(const engine::Component* c) { return c->GetObject()->activeSelf(); }

    Harness harness{HarnessOptions{.frameLength = 1.0 / 16}};
};

TEST_F(CoinTest, BalanceIsAWholeNumberGroupedByThousands) {
    const std::pair<int, const char*> rows[] = {{0, "0"},        {5, "5"},          {999, "999"},
                                                {1000, "1,000"}, {12345, "12,345"}, {1234567, "1,234,567"}};
    for (const auto& [gold, text] : rows) {
        const Coin& coin = Build(gold);
        EXPECT_EQ(coin.labelMyGold->text(), text) << gold;
    }
}

TEST_F(CoinTest, AGainShowsItsAmountAndASpendShowsWhatWasSpent) {
    Coin& coin = Build(1000);
    EXPECT_FALSE(Shown(coin.objGainDirect->transform()));
    EXPECT_FALSE(Shown(coin.labelConsumeGold.Get()));

    Data().IncreaseGold(12500);
    EXPECT_EQ(coin.labelMyGold->text(), "13,500");
    EXPECT_TRUE(Shown(coin.objGainDirect->transform()));
    EXPECT_EQ(coin.labelGainGold->text(), "+12,500");
    EXPECT_FALSE(Shown(coin.labelConsumeGold.Get()));

    ASSERT_TRUE(Data().ConsumeGold(500));
    EXPECT_EQ(coin.labelMyGold->text(), "13,000");
    EXPECT_FALSE(Shown(coin.objGainDirect->transform()));
    EXPECT_TRUE(Shown(coin.labelConsumeGold.Get()));
    EXPECT_EQ(coin.labelConsumeGold->text(), "-500");

    Data().IncreaseGold(500);
    EXPECT_EQ(coin.labelGainGold->text(), "+500");
    EXPECT_TRUE(Shown(coin.objGainDirect->transform()));
    EXPECT_FALSE(Shown(coin.labelConsumeGold.Get()));

    // A change of nothing counts as a spend.
    coin.OnActionUpdateGold(0);
    EXPECT_EQ(coin.labelConsumeGold->text(), "-0");
    EXPECT_FALSE(Shown(coin.objGainDirect->transform()));

    // A refused spend changes nothing on screen.
    EXPECT_FALSE(Data().ConsumeGold(1'000'000));
    EXPECT_EQ(coin.labelMyGold->text(), "13,500");
    EXPECT_EQ(coin.labelConsumeGold->text(), "-0");
}

TEST_F(CoinTest, TheGainEffectPlaysToItsEndAndStartsOverWithTheNextGain) {
    Coin& coin = Build(0);
    SceneObject* effect = coin.objGainDirect.Get();
    const auto* rise = effect->GetComponent<engine::ui::TweenPosition>();
    const auto* fade = effect->GetComponent<engine::ui::TweenAlpha>();
    const auto* panel = effect->GetComponent<engine::ui::UIPanel>();
    ASSERT_TRUE(rise && fade && panel);
    const auto y = [&] { return effect->transform()->localPosition().y; };

    Data().IncreaseGold(100);
    harness.RunFrames(8);  // half a second: on its way up
    EXPECT_GT(y(), rise->from().y);
    EXPECT_LT(y(), rise->to().y);
    harness.RunFrames(16);
    EXPECT_FLOAT_EQ(y(), rise->to().y);
    EXPECT_FLOAT_EQ(panel->alpha(), fade->to());
    EXPECT_FALSE(rise->enabled());
    EXPECT_EQ(coin.labelMyGold->text(), "100");

    // The next gain shows from the start again, at full alpha.
    Data().IncreaseGold(20);
    EXPECT_FLOAT_EQ(y(), rise->from().y);
    EXPECT_FLOAT_EQ(panel->alpha(), fade->from());
    harness.RunFrames(24);
    EXPECT_FLOAT_EQ(y(), rise->to().y);
    EXPECT_EQ(coin.labelGainGold->text(), "+20");
    EXPECT_EQ(coin.labelMyGold->text(), "120");
}

TEST_F(CoinTest, OutsideTheLobbyScenesTheIconSitsLeftOfThePrintedBalance) {
    Coin& coin = Build(5);
    // A narrow balance counts as 50 wide: 75 left of the label's anchor.
    EXPECT_LT(coin.labelMyGold->printedSize().x, 50);
    EXPECT_FLOAT_EQ(IconX(coin), LabelX(coin) - 75);
    const float y = coin.transIcon->localPosition().y;

    Data().IncreaseGold(1'234'562);
    const float printed = coin.labelMyGold->printedSize().x;
    EXPECT_GT(printed, 120);
    EXPECT_FLOAT_EQ(IconX(coin), LabelX(coin) - static_cast<float>(static_cast<int>(printed)) - 25);
    EXPECT_FLOAT_EQ(coin.transIcon->localPosition().y, y);

    // A spend back to a short balance brings it back.
    ASSERT_TRUE(Data().ConsumeGold(1'234'560));
    EXPECT_FLOAT_EQ(IconX(coin), LabelX(coin) - 75);
}

TEST_F(CoinTest, TheIconPlacementDependsOnTheScene) {
    if (!engine::SceneManager::IsRegistered("Special")) engine::SceneManager::Register("Special", [] {});
    struct Row {
        std::string scene;
        std::optional<int> stage;
        bool keepsLayout;
    };
    const Row rows[] = {
        {"Lobby", {}, true}, {"Special", {}, true}, {"Game", 1, false}, {kWidgetScene, {}, false}};
    for (const Row& row : rows) {
        ASSERT_TRUE(harness.Load(row.scene, row.stage));
        // The layout's place for the icon, as a balance of 5 shows it.
        const Coin& layout = *BuildCoinWidget(nullptr, {});
        const float laidOut = layout.transIcon->localPosition().x;
        Coin& coin = Build(1'234'567);
        const float printed = coin.labelMyGold->printedSize().x;
        const float placed = LabelX(coin) - static_cast<float>(static_cast<int>(printed)) - 25;
        EXPECT_FLOAT_EQ(IconX(coin), row.keepsLayout ? laidOut : placed) << row.scene;
        Data().IncreaseGold(1);
        EXPECT_FLOAT_EQ(IconX(coin), row.keepsLayout ? laidOut : placed) << row.scene;
    }
}

TEST_F(CoinTest, TheWidgetIsSubscribedExactlyWhileItExists) {
    const int before = DataManager::ActionUpdateGold.Count();
    Coin& coin = Build(10);
    EXPECT_EQ(DataManager::ActionUpdateGold.Count(), before + 1);

    engine::Destroy(coin.GetObject());
    harness.RunFrame();
    EXPECT_EQ(DataManager::ActionUpdateGold.Count(), before);
    Data().IncreaseGold(5);  // reaches nothing that has gone
    ASSERT_TRUE(Data().ConsumeGold(15));

    // A template is not live: only its copies subscribe, each on its own.
    engine::Templates::Register("CoinTemplate", [] { return BuildCoinWidget(nullptr, {})->GetObject(); });
    const Ref<SceneObject> original = engine::Templates::Load("CoinTemplate");
    ASSERT_TRUE(original);
    EXPECT_EQ(DataManager::ActionUpdateGold.Count(), before);
    SceneObject* copied = engine::Instantiate(original.Get());
    copied->SetActive(true);
    const Coin& copy = *copied->GetComponent<Coin>();
    EXPECT_EQ(DataManager::ActionUpdateGold.Count(), before + 1);
    Data().IncreaseGold(40);
    EXPECT_EQ(copy.labelMyGold->text(), "40");
    EXPECT_EQ(copy.labelGainGold->text(), "+40");
    EXPECT_TRUE(copy.labelGainGold->transform()->IsChildOf(copy.transform()));
    EXPECT_NE(original->GetComponent<Coin>()->labelGainGold->text(), "+40");
}

// The two widgets drawn for real on a dark screen at the canvas's own size, saved as a PNG (to
// $CRUMBALA_UI_SCREENSHOT_DIR when set, so the picture can be looked at).
TEST(CurrencyWidgetsLookTest, BothWidgetsDrawTheirIconsAndTextsOnADarkScreen) {
    Harness harness({.frameLength = 1.0 / 16, .screenWidth = 720, .screenHeight = 1280, .offscreen = true});
    const engine::SdlOffscreenBackend* pixels = harness.Offscreen();
    ASSERT_NE(pixels, nullptr);
    const engine::SdlOffscreenBackend& backend = *pixels;
    platform::ManualClock& clock = harness.Clock();
    platform::Culture::SetCurrent("en_US");
    engine::SceneManager::Register(kWidgetScene, [] {});
    ASSERT_TRUE(harness.Load(kWidgetScene));
    engine::RenderSystem& render = harness.GetBoot().Render();
    render.SetClearColor(engine::Color::FromBytes(24, 26, 38));

    DataManager& gold = *DataManager::instance();
    gold.GOLD(1'234'567);
    // A key spent from full a minute and a half ago.
    PrefsManager::USER_TICKET(DataManager::MAX_TICKET);
    ASSERT_TRUE(gold.ConsumeTicket());
    clock.Advance(90);
    Coin& coin = *BuildCoinWidget(nullptr, {.pos = {320, 400}});
    const Ticket& ticket = *BuildTicketWidget(nullptr, {.pos = {-170, 400}});
    Coin& spent = *BuildCoinWidget(nullptr, {.pos = {320, 100}});
    gold.IncreaseGold(1500);
    spent.OnActionUpdateGold(-200);
    harness.RunFrames(4);  // the gain on its way up, still opaque

    const std::string path = Harness::PicturePath("currency_widgets.png");
    ASSERT_TRUE(render.SaveScreenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));

    EXPECT_EQ(coin.labelMyGold->text(), "1,236,067");
    EXPECT_EQ(spent.labelConsumeGold->text(), "-200");
    EXPECT_EQ(ticket.labeKeyCount->text(), "x6");
    EXPECT_EQ(ticket.labeRemainTime->text(), "03:30");
    // Reference pixels are screen pixels here: the centre of each icon shows its art, not the bar.
    const auto at = [&](engine::Vec2 canvas) {
        return backend.ReadPixel(static_cast<int>(360 + canvas.x), static_cast<int>(640 - canvas.y));
    };
    const engine::Vec3 icon = coin.transIcon->position();
    const auto coinPixel = at({icon.x - 32, icon.y});
    EXPECT_GT(coinPixel.r, 150);
    EXPECT_GT(coinPixel.r, coinPixel.b + 60);  // gold, not the dark bar
    const auto barPixel = at({320 - 310, 400 + 30});
    EXPECT_LT(barPixel.r, 80);
}

}  // namespace
