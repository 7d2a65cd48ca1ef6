/*
 * Builds house ads from UI parts: a full page with a picture or a plain card, and banners as a
 * bottom strip or a centre block. What is built is kept in maps by unit id, so showing a unit
 * again first destroys its earlier object. A handler component on the full page turns the close
 * button or the escape key into a single call of the callback given at show time. A static list of
 * pages tells the game whether the back key is taken.
 */
#include "base/ui/HouseAdOverlay.h"

#include <algorithm>

#include "base/Define.h"
#include "base/ui/PanelKit.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Texture.h"
#include "engine/ui/Builder.h"

using namespace engine;
using platform::online::BannerSize;
using platform::online::CloseBy;

namespace {

// The page's picture fits this box, keeping its shape; the plain card fills it.
constexpr Vec2 kPictureBox{600, 960};
constexpr float kCloseSize = 104;
// The close button sits this far in from the picture's top-right corner.
constexpr float kCloseInset = 30;

// The smaller ratio wins, so neither side leaves the box, and small pictures grow too: 300x240
// gives min(2, 4) = 2 and becomes 600x480. A size without area takes the whole box, which also
// avoids dividing by zero.
Vec2 FitInBox(Vec2 size) {
    if (size.x <= 0 || size.y <= 0) return kPictureBox;
    const float scale = std::min(kPictureBox.x / size.x, kPictureBox.y / size.y);
    return {size.x * scale, size.y * scale};
}

/// The picture, or the plain card when it cannot be shown; answers the size it takes.
Vec2 PictureOrCard(ui::Builder& ui, ui::Parent parent, const std::string& path) {
    std::shared_ptr<Texture> picture = path.empty() ? nullptr : Texture::Load(path);
    if (picture) {
        const Vec2 size = FitInBox(picture->Size());
        ui.Texture(parent, {.name = "Picture", .size = size, .depth = 1})->SetTexture(std::move(picture));
        return size;
    }
    Log::Warning("# house ad: no readable picture at '", path, "'; showing the plain card");
    ui.Sprite(parent, {.name = "Card", .size = kPictureBox, .depth = 1, .color = palette::kCard});
    ui.Label(parent, {.name = "Title",
                      .size = {540, 120},
                      .depth = 2,
                      .text = "Crumbala",
                      .fontSize = 72,
                      .color = palette::kText});
    return kPictureBox;
}

// Unknown ids are ignored. The reference may already be empty when the page closed itself, so only
// a live object is destroyed, but the entry goes either way.
void Remove(std::map<std::string, Ref<SceneObject>>& objects, const std::string& unitId) {
    const auto it = objects.find(unitId);
    if (it == objects.end()) return;
    if (SceneObject* object = it->second.Get()) Destroy(object);
    objects.erase(it);
}

}  // namespace

HouseAdPage::HouseAdPage() {
    messages().On("OnClickClose", &HouseAdPage::OnClickClose);
}

void HouseAdPage::Update() {
    if (Input::GetKeyDown("escape")) Close(CloseBy::BackKey);
}

void HouseAdPage::Close(CloseBy by) {
    // Escape and the button can both arrive before the page is gone; the flag lets only the first
    // one report.
    if (m_done) return;
    m_done = true;
    Destroy(GetObject());
    if (m_closed) m_closed(by);
}

void HouseAdOverlay::SetPictures(std::vector<std::string> paths) {
    m_pictures = std::move(paths);
    m_nextPicture = 0;
}

const std::string& HouseAdOverlay::NextPicture() const {
    static const std::string none;
    // The counter keeps growing and wraps here: with 3 pictures, a count of 4 gives index 1.
    return m_pictures.empty() ? none : m_pictures[m_nextPicture % m_pictures.size()];
}

bool HouseAdOverlay::TakesBackKey() {
    std::erase_if(s_pages, [](const Ref<SceneObject>& page) { return !page; });
    return !s_pages.empty();
}

void HouseAdOverlay::ShowFullPage(const std::string& unitId, std::function<void(CloseBy)> closed) {
    // An earlier page of this unit goes without passing through Close, so its callback is not
    // called.
    Remove(m_pages, unitId);
    ui::Builder ui;
    const auto page = ui.Panel(
        nullptr, {.name = "HouseAd", .depth = kHouseAdDepth, .inputLayer = ui::InputLayer::MessageBox});
    // The backdrop takes every tap the page's controls do not, so none reaches the game below.
    panel_kit::Dim(ui, page, {.color = palette::kDimAdPage});
    const Vec2 shown = PictureOrCard(ui, page, NextPicture());
    ++m_nextPicture;
    HouseAdPage* const handler = page->GetObject()->AddComponent<HouseAdPage>();
    handler->SetClosed(std::move(closed));
    // The position counts from the centre: a 600x960 picture puts the button at (270, 450).
    panel_kit::Button(ui, page,
                      {.name = "btnClose",
                       .pos = {shown.x / 2 - kCloseInset, shown.y / 2 - kCloseInset},
                       .size = {kCloseSize, kCloseSize},
                       .depth = 4,
                       .sprite = "btn_gray",
                       .icon = "icon_close",
                       .onClick = {{handler, "OnClickClose"}}});
    // Like a network's page it stands above the game's scenes: a scene change under it keeps it.
    SceneManager::MarkSurvivor(page->GetObject());
    m_pages[unitId] = Ref<SceneObject>(page->GetObject());
    // The map forgets a page as soon as it is removed, while this list holds it until its
    // reference goes empty, so the back key stays taken for that frame.
    s_pages.emplace_back(page->GetObject());
}

void HouseAdOverlay::RemoveFullPage(const std::string& unitId) {
    Remove(m_pages, unitId);
}

void HouseAdOverlay::SetBannerVisible(const std::string& unitId, BannerSize size, bool visible) {
    Remove(m_banners, unitId);
    if (!visible) return;
    const bool strip = size == BannerSize::BottomStrip;
    const Vec2 bannerSize = strip ? Vec2{Define::SCREEN_WIDTH, 112} : Vec2{600, 500};
    // Half the strip's height, 56, lifts its centre from the bottom edge so the whole strip is on
    // screen.
    const Vec2 pos = strip ? Vec2{0, -Define::SCREEN_HEIGHT / 2 + bannerSize.y / 2} : Vec2{0, 0};
    ui::Builder ui;
    const auto panel = ui.Panel(
        nullptr,
        {.name = strip ? "HouseBannerBand" : "HouseBannerCenter", .pos = pos, .depth = kHouseAdDepth - 1});
    ui.Sprite(panel, {.name = "Strip", .size = bannerSize, .color = palette::kCard, .raycastTarget = true});
    ui.Label(panel, {.name = "Title",
                     .size = {bannerSize.x - 40, 80},
                     .depth = 1,
                     .text = "Crumbala",
                     .fontSize = strip ? 44 : 64,
                     .color = palette::kText});
    SceneManager::MarkSurvivor(panel->GetObject());
    m_banners[unitId] = Ref<SceneObject>(panel->GetObject());
}
