// The rating prompt: a title, a line of text, five stars over the bar they fill, the rate button,
// and the thank-you view that replaces them after a rating under five stars.
#include <string>

#include "base/Texts.h"
#include "base/ui/PanelKit.h"
#include "engine/core/SceneObject.h"
#include "lobby/ReviewPanel.h"
#include "scenes/ui/LobbyExtraPanels.h"

using namespace engine;

namespace {

constexpr Vec2 kFrame{620, 680};
constexpr float kStarGap = 104;
// Height of the star row inside objRating. The fill bar is placed from it, 70 lower at y -30, so
// both move together. The text at 170 and the rate button at -170 are fixed: the row and the bar
// have to stay between y 120 and y -116 to keep clear of them.
constexpr float kStarsY = 40;

void BuildStars(ui::Builder& ui, const Ref<SceneObject>& rating, Review& review) {
    ui.Sprite(rating, {.name = "FillTrack",
                       .pos = {0, kStarsY - 70},
                       .size = {500, 18},
                       .sprite = "white",
                       .color = palette::kTrack});
    // Lies exactly on the track, one depth higher, so the filled part covers the track and the
    // rest of the track stays visible. It starts at fill 0, the state with no star chosen. A
    // change of position or size has to be made to both sprites.
    review.sprFill = ui.Sprite(rating, {.name = "sprFill",
                                        .pos = {0, kStarsY - 70},
                                        .size = {500, 18},
                                        .depth = 1,
                                        .sprite = "white",
                                        .color = palette::kGold,
                                        .type = ui::SpriteType::Filled,
                                        .fill = 0});
    // Stars are spaced from the third one: n = 1 gives x -208, n = 3 gives 0 and n = 5 gives 208.
    // The row is therefore centred only while MAX_STAR is 5; another count needs another middle
    // than 3. Buttons 96 wide at steps of 104 leave gaps of 8.
    for (int n = 1; n <= Review::MAX_STAR; ++n) {
        // Added in ascending order, so star n is found at index n - 1 of m_StarBtns.
        review.m_StarBtns.push_back(ui.Button(rating, {.name = "Star_" + std::to_string(n),
                                                       .pos = {kStarGap * static_cast<float>(n - 3), kStarsY},
                                                       .size = {96, 96},
                                                       .depth = 2,
                                                       .sprite = "icon_star_off"}));
    }
}

}  // namespace

SceneObject* BuildReviewPanel() {
    ui::Builder ui;
    const panel_kit::FramedPanel built =
        panel_kit::BuildFramedPanel(ui, nullptr,
                                    {.name = "ReviewPanel",
                                     .depth = extra_panels::kReviewDepth,
                                     .inputLayer = ui::InputLayer::MessageBox,
                                     .active = true,
                                     .frame = {.size = kFrame, .title = Texts::Get(eString::REVIEW_TITLE)}});
    SceneObject* root = built.panel->GetObject();
    // The component has to be added before the children are built: the button handlers take its
    // address and BuildStars fills its fields.
    Review& review = *root->AddComponent<Review>();
    review.labelTitle = built.title;
    // Everything of the rating view hangs under this one object, and the thank-you view under its
    // sibling objNoGood, so a single active flag on each is enough to swap them. The title belongs
    // to the frame and stays for both.
    const auto rating = ui.Object(built.frame, {.name = "objRating"});
    review.objRating = rating;
    review.labelText = ui.Label(rating, {.name = "labelText",
                                         .pos = {0, 170},
                                         .size = {520, 100},
                                         .text = Texts::Get(eString::REVIEW_TEXT),
                                         .fontSize = 36,
                                         .color = palette::kText,
                                         .overflow = ui::TextOverflow::Shrink});
    BuildStars(ui, rating, review);
    const auto rate = panel_kit::Button(ui, rating,
                                        {.name = "btnRate",
                                         .pos = {0, -170},
                                         .size = {320, 108},
                                         .sprite = "btn_green",
                                         .caption = Texts::Get(eString::REVIEW_RATE_BTN),
                                         .fontSize = 42,
                                         .onClick = {{&review, "OnClickRate"}}});
    review.labelRateBtn = panel_kit::Caption(rate);
    // Built inactive because it takes the same area as objRating; its OK button even has the rate
    // button's y of -170.
    const auto noGood = ui.Object(built.frame, {.name = "objNoGood", .active = false});
    review.objNoGood = noGood;
    review.labelNoGoodText = ui.Label(noGood, {.name = "labelNoGoodText",
                                               .pos = {0, 40},
                                               .size = {520, 220},
                                               .text = Texts::Get(eString::REVIEW_THANK),
                                               .fontSize = 36,
                                               .color = palette::kText,
                                               .overflow = ui::TextOverflow::Shrink});
    panel_kit::Button(ui, noGood,
                      {.name = "btnOk",
                       .pos = {0, -170},
                       .size = {260, 104},
                       .sprite = "btn_blue",
                       .caption = Texts::Get(eString::BUTTON_OK),
                       .fontSize = 42,
                       .onClick = {{&review, "OnClickOk"}}});
    return root;
}
