// The lobby's home screen: the keys and the gold at the top, the title, the play button as the
// main action, and two columns of buttons for the other panels; then every panel it opens.
#include "base/Define.h"
#include "base/Texts.h"
#include "base/ui/PanelKit.h"
#include "data/TableManager.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "lobby/CharPanel.h"
#include "lobby/CharSlot.h"
#include "lobby/LevelPanel.h"
#include "lobby/LobbyManager.h"
#include "lobby/RankPanel.h"
#include "persistence/Coin.h"
#include "scenes/ui/CurrencyWidgets.h"
#include "scenes/ui/LobbyExtraPanels.h"
#include "scenes/ui/LobbyPanels.h"
#include "scenes/ui/RankPanelLayout.h"

using namespace engine;
using namespace lobby_panels;

namespace {

// Low enough that a gain rising above the gold balance is seen before it fades.
constexpr float kBarY = 560;
constexpr float kTitleY = 440;
constexpr float kPlayY = -215;
constexpr Vec2 kSideSize{320, 96};
constexpr float kSideX = 170;
constexpr std::array<float, 3> kRowY{-355, -465, -575};

struct HomeButton {
    const char* name;
    const char* method;
    const char* sprite;
    const char* icon;
    std::string caption;
    Vec2 pos;
    Vec2 size = kSideSize;
    int fontSize = 38;
    bool active = true;
};

// The characters button wears the starter character's own picture as its icon (once the tables
// are loaded: a lobby opened on its own keeps the star).
void WearCharacterPicture(ui::Builder& ui, const Ref<ui::UIButton>& button) {
    Transform* icon = button->transform()->Find("Icon");
    const tbChar* starter = TableManager::instance()->GetTbChar(1);
    if (!icon || !starter) return;
    const Vec3 at = icon->localPosition();
    icon->GetObject()->SetActive(false);
    ui.Texture(button, {.name = "Picture",
                        .pos = {at.x, at.y},
                        .size = {64, 64},
                        .depth = 3,
                        .path = CharSlot::PicturePath(starter->szImage)});
}

// The title gives way to the update button or the top promotion picture, which take its place.
void BuildTitle(ui::Builder& ui, ui::Parent home, LobbyManager& lobby) {
    const auto title = ui.Object(home, {.name = "objTitle"});
    lobby.objTitle = title;
    ui.Label(title, {.name = "labelTitle",
                     .pos = {0, kTitleY},
                     .size = {640, 150},
                     .text = Define::GAME_NAME,
                     .fontSize = 120,
                     .color = palette::kGold,
                     .overflow = ui::TextOverflow::Shrink});
    ui.Label(title, {.name = "labelTagline",
                     .pos = {0, kTitleY - 100},
                     .size = {640, 50},
                     .text = Texts::Get(eString::LOBBY_TAGLINE),
                     .fontSize = 34,
                     .color = palette::kSoftText});
}

void BuildButtons(ui::Builder& ui, ui::Parent home, LobbyManager& lobby) {
    // Alone in a release build, the options button takes the middle of its row.
    const float optionsX = Define::READONLY_IS_ADMIN ? -kSideX : 0;
    const HomeButton buttons[] = {
        // The main action reads first.
        {"btnLevelPanel",
         "OnClickLevelPanel",
         "btn_green",
         "icon_play",
         Texts::Get(eString::LOBBY_PLAY),
         {0, kPlayY},
         {480, 140},
         58},
        {"btnCharPanel",
         "OnClickOpenInvenPanel",
         "btn_blue",
         "icon_star_on",
         Texts::Get(eString::LOBBY_CHARACTERS),
         {-kSideX, kRowY[0]}},
        {"btnWeeklyPanel",
         "OnClickOpenWeeklyPanel",
         "btn_blue",
         "icon_clock",
         Texts::Get(eString::LOBBY_WEEKLY),
         {kSideX, kRowY[0]}},
        {"btnStarRank",
         "OnClickOpenStarRankPanel",
         "btn_blue",
         "icon_rank",
         Texts::Get(eString::LOBBY_RANKINGS),
         {-kSideX, kRowY[1]}},
        {"btnQuestRank",
         "OnClickOpenQuestRankPanel",
         "btn_blue",
         "icon_star_on",
         Texts::Get(eString::LOBBY_QUEST_RANKS),
         {kSideX, kRowY[1]}},
        {"btnOptionPanel",
         "OnClickOptionPanel",
         "btn_gray",
         "icon_settings",
         Texts::Get(eString::LOBBY_OPTIONS),
         {optionsX, kRowY[2]}},
        {"btnAdmin",
         "OnClickAdminPanel",
         "btn_red",
         "icon_settings",
         "Developer",
         {kSideX, kRowY[2]},
         kSideSize,
         38,
         Define::READONLY_IS_ADMIN},
        // No quest play is offered: its button stays hidden.
        {"btnPlayQuest",
         "OnClickPlayQuest",
         "btn_green",
         "icon_play",
         Texts::Get(eString::LOBBY_QUEST),
         {0, kPlayY},
         kSideSize,
         38,
         false},
    };
    for (const HomeButton& b : buttons) {
        const auto button = panel_kit::Button(ui, home,
                                              {.name = b.name,
                                               .pos = b.pos,
                                               .size = b.size,
                                               .depth = 2,
                                               .sprite = b.sprite,
                                               .icon = b.icon,
                                               .caption = b.caption,
                                               .fontSize = b.fontSize,
                                               .onClick = {{&lobby, b.method}},
                                               .active = b.active});
        if (button->GetObject()->name() == "btnCharPanel") WearCharacterPicture(ui, button);
        if (button->GetObject()->name() == "btnAdmin")
            lobby.objAdminBtn = Ref<SceneObject>(button->GetObject());
    }
}

void BuildHome(ui::Builder& ui, ui::Parent screen, LobbyManager& lobby) {
    const auto home = ui.Panel(screen, {.name = "Home", .depth = kHomeDepth});
    BuildTicketWidget(home, {.name = "Ticket", .pos = {-180, kBarY}});
    lobby.m_Coin = BuildCoinWidget(home, {.name = "Coin", .pos = {330, kBarY}});
    BuildTitle(ui, home, lobby);
    BuildButtons(ui, home, lobby);
}

void BuildPanels(ui::Builder& ui, ui::Parent screen, LobbyManager& lobby) {
    lobby.m_LevelPanel = Ref<LevelPanel>(BuildLevelPanel(screen));
    lobby.m_CharPanel = Ref<CharPanel>(BuildCharPanel(screen));
    lobby.m_WeeklyPanel = BuildWeeklyPanel(screen);
    lobby.m_OptionPanel = BuildOptionPanel(screen);
    lobby.m_AdminPanel = BuildAdminPanel(screen);
    // There is no multi play: its panel is an empty one that nothing opens.
    lobby.m_MultiPanel =
        Ref<SceneObject>(ui.Panel(screen, {.name = "MultiPanel", .active = false})->GetObject());
    // The lobby boards hold sums of stage bests, written as the stages' scores are.
    lobby.m_StarRankPanel = Ref<RankPanel>(BuildRankPanel(screen, {.name = "StarRankPanel",
                                                                   .depth = kRankDepth,
                                                                   .title = Texts::Get(eString::LOBBY_RANKINGS),
                                                                   .type = RankType::Percent}));
    lobby.m_QuestRankPanel = Ref<RankPanel>(BuildRankPanel(screen, {.name = "QuestRankPanel",
                                                                    .depth = kRankDepth,
                                                                    .title = Texts::Get(eString::LOBBY_QUEST_RANKS),
                                                                    .type = RankType::Percent}));
}

}  // namespace

void BuildLobbyScene() {
    BuildLobbyBackdrop();
    LobbyManager* lobby = CreateObject("LobbyManager")->AddComponent<LobbyManager>();
    ui::Builder ui;
    const Ref<SceneObject> screen = ui.Object(nullptr, {.name = "LobbyScreen"});
    BuildHome(ui, screen, *lobby);
    BuildPanels(ui, screen, *lobby);
}
