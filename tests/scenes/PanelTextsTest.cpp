// Every panel the player can open, laid out in each of the five languages: each label it shows
// draws with glyphs the font has, keeps all of its text inside its box without shrinking to an
// unreadable size, and no label of a translated screen is left showing an English row of the
// string table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "base/Global.h"
#include "base/MsgBox.h"
#include "base/Texts.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIText.h"
#include "lobby/LobbyFixture.h"
#include "persistence/DataManager.h"
#include "platform/time/Culture.h"
#include "play/PlayFixture.h"

namespace {

using namespace engine;

struct Language {
    const char* name;
    const char* attribute;
};
const Language kLanguages[] = {{"English", "szMessage_English"},
                               {"Korean", "szMessage_Korean"},
                               {"Japanese", "szMessage_Japanese"},
                               {"German", "szMessage_German"},
                               {"French", "szMessage_French"}};

std::string WithLineBreaks(std::string text) {
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
        text.replace(at, 2, "\n");
    }
    return text;
}

// The English rows of the shipped table that this language writes otherwise: one of them on a
// screen in this language is a text left untranslated.
std::set<std::string> EnglishOnlyTexts(const Language& language) {
    std::set<std::string> texts;
    if (std::string(language.name) == "English") return texts;
    pugi::xml_document doc;
    if (!doc.load_file((Harness::PackagedResources() + "/Table/tb_gamestring.xml").c_str())) return texts;
    for (const pugi::xml_node row : doc.child("Table").children("Object")) {
        const std::string english = row.attribute("szMessage_English").value();
        if (english != row.attribute(language.attribute).value()) texts.insert(WithLineBreaks(english));
    }
    return texts;
}

std::string PathOf(const SceneObject& object) {
    std::string path = object.name();
    for (const Transform* up = object.transform()->parent(); up; up = up->parent()) {
        path = up->GetObject()->name() + "/" + path;
    }
    return path;
}

std::string CodePoints(const std::u32string& characters) {
    std::string text;
    for (const char32_t c : characters) text += " U+" + std::to_string(static_cast<unsigned>(c));
    return text;
}

// A label that sizes itself to its text must stay inside what it is drawn on: the button, row or
// frame its nearest sprite is, or the canvas.
Rect Holder(const ui::UILabel& label) {
    for (const Transform* up = label.transform()->parent(); up; up = up->parent()) {
        const auto* sprite = up->GetObject()->GetComponent<ui::UISprite>();
        if (sprite && sprite->size() != Vec2{ui::UIRoot::kWidth, ui::UIRoot::kHeight})
            return sprite->canvasRect();
    }
    return {-ui::UIRoot::kWidth / 2, -ui::UIRoot::kHeight / 2, ui::UIRoot::kWidth, ui::UIRoot::kHeight};
}

bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float kSlack = 1;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

// Where the label's letters are: its printed size placed in its box as it aligns them.
Rect Ink(const ui::UILabel& label) {
    const Rect box = label.canvasRect();
    const float scale = label.width() > 0 ? box.width / label.width() : 1;
    const Vec2 printed = label.printedSize() * scale;
    const float x = label.alignment() == ui::TextAlignment::Left    ? box.x
                    : label.alignment() == ui::TextAlignment::Right ? box.x + box.width - printed.x
                                                                    : box.x + (box.width - printed.x) / 2;
    return {x, box.y + (box.height - printed.y) / 2, printed.x, printed.y};
}

bool Overlap(const Rect& a, const Rect& b) {
    constexpr float kSlack = 2;  // glyph boxes carry a little air
    return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
           b.y + kSlack < a.y + a.height;
}

// The icons and texts laid out beside a label (its siblings) must leave its letters clear.
std::string Crowding(const ui::UILabel& label) {
    const Transform* parent = label.transform()->parent();
    if (!parent) return {};
    const Rect ink = Ink(label);
    for (const ui::UIWidget* other : ui::UIWidget::Live()) {
        if (other == &label || other->transform()->parent() != parent ||
            !other->GetObject()->activeInHierarchy()) {
            continue;
        }
        const auto* otherLabel = dynamic_cast<const ui::UILabel*>(other);
        const bool icon =
            dynamic_cast<const ui::UISprite*>(other) && other->size().x <= 80 && other->size().y <= 80;
        if (otherLabel && !otherLabel->text().empty() && Overlap(ink, Ink(*otherLabel)))
            return "the text " + otherLabel->text();
        if (icon && Overlap(ink, other->canvasRect())) return "the icon " + other->GetObject()->name();
    }
    return {};
}

// A text on a button keeps off its rim: its letters stay this far inside the button's sides.
constexpr float kButtonRim = 8;

bool ClearOfTheRim(const ui::UILabel& label) {
    for (const Transform* up = label.transform()->parent(); up; up = up->parent()) {
        const auto* sprite = up->GetObject()->GetComponent<ui::UISprite>();
        if (!sprite) continue;
        if (!up->GetObject()->GetComponent<ui::UIButton>()) return true;
        const Rect button = sprite->canvasRect();
        const Rect ink = Ink(label);
        if (!button.Contains(ink.Center())) return true;  // a name written under its button
        return ink.x >= button.x + kButtonRim && ink.x + ink.width <= button.x + button.width - kButtonRim;
    }
    return true;
}

// Checks every label now showing; returns how many it looked at.
int ExpectShownLabelsRead(const std::set<std::string>& englishOnly) {
    int seen = 0;
    for (const ui::UIWidget* widget : ui::UIWidget::Live()) {
        const auto* label = dynamic_cast<const ui::UILabel*>(widget);
        if (!label || label->text().empty() || !label->GetObject()->activeInHierarchy()) continue;
        ++seen;
        SCOPED_TRACE(PathOf(*label->GetObject()) + " \"" + label->text() + "\"");
        EXPECT_EQ(CodePoints(ui::Fonts::MissingGlyphs(label->text())), "");
        EXPECT_TRUE(label->TextFits())
            << "printed " << label->printedSize().x << " x " << label->printedSize().y << " in "
            << label->width() << " x " << label->height();
        // Shrunk below two thirds a text is no longer read at a glance.
        EXPECT_GE(label->printedFontSize() * 3, label->fontSize() * 2)
            << "shrunk to " << label->printedFontSize();
        if (label->overflow() == ui::TextOverflow::ResizeFreely) {
            EXPECT_TRUE(Inside(label->canvasRect(), Holder(*label)))
                << "at " << label->canvasRect().x << ", " << label->canvasRect().y << " size "
                << label->width() << " x " << label->height() << " on " << Holder(*label).x << ", "
                << Holder(*label).y << " size " << Holder(*label).width << " x " << Holder(*label).height;
        }
        // Where a translator broke the lines, those are the lines: a further break strands a word.
        if (label->text().find('\n') != std::string::npos) {
            EXPECT_EQ(
                label->lines().size(),
                static_cast<std::size_t>(std::count(label->text().begin(), label->text().end(), '\n') + 1));
        }
        EXPECT_EQ(Crowding(*label), "");
        EXPECT_TRUE(ClearOfTheRim(*label));
        EXPECT_FALSE(englishOnly.count(label->text())) << "left in English";
    }
    return seen;
}

struct LobbyScreen {
    const char* name;
    std::function<void(InLobby&)> open;
};
const LobbyScreen kLobbyScreens[] = {
    {"home", [](InLobby&) {}},
    {"exit window", [](InLobby& app) { app.BackKey(); }},
    {"level select", [](InLobby& app) { ASSERT_TRUE(app.Click("btnLevelPanel")); }},
    {"level bests",
     [](InLobby& app) {
         ASSERT_TRUE(app.Click("btnLevelPanel"));
         ASSERT_TRUE(app.Click("btnToggleMode"));
         app.harness.RunFrames(40);
     }},
    {"level board",
     [](InLobby& app) {
         ASSERT_TRUE(app.Click("btnLevelPanel"));
         ASSERT_TRUE(app.Click("btnRank_1"));
     }},
    {"characters", [](InLobby& app) { ASSERT_TRUE(app.Click("btnCharPanel")); }},
    {"buying a character",
     [](InLobby& app) {
         ASSERT_TRUE(app.Click("btnCharPanel"));
         MsgBox::instance()->ShowMsgBox(Texts::Format(eString::CHAR_ASK_BUY, {"1,000"}),
                                        MsgType::MB_OK_CANCEL);
     }},
    {"weekly", [](InLobby& app) { ASSERT_TRUE(app.Click("btnWeeklyPanel")); }},
    {"rankings", [](InLobby& app) { ASSERT_TRUE(app.Click("btnStarRank")); }},
    {"quest ranks", [](InLobby& app) { ASSERT_TRUE(app.Click("btnQuestRank")); }},
    {"options", [](InLobby& app) { ASSERT_TRUE(app.Click("btnOptionPanel")); }},
    {"deleting the data",
     [](InLobby& app) {
         ASSERT_TRUE(app.Click("btnOptionPanel"));
         ASSERT_TRUE(app.Click("btnSecede"));
     }},
    {"rating prompt", [](InLobby&) { ASSERT_TRUE(Instantiate(Templates::Load("ReviewPanel").Get())); }},
};

class PanelTextsTest : public ::testing::TestWithParam<Language> {};

TEST_P(PanelTextsTest, EveryLobbyPanelReadsInTheLanguage) {
    const Language& language = GetParam();
    const std::set<std::string> englishOnly = EnglishOnlyTexts(language);
    ASSERT_EQ(englishOnly.empty(), std::string(language.name) == "English");
    for (const LobbyScreen& screen : kLobbyScreens) {
        SCOPED_TRACE(screen.name);
        InLobby app({.language = language.name});
        DataManager::instance()->IncreaseGold(
            123456);  // a long balance; entered again, without its animation
        ASSERT_TRUE(app.Reenter());
        screen.open(app);
        app.harness.RunFrames(20);  // fades and turns over
        EXPECT_GT(ExpectShownLabelsRead(englishOnly), 0);
    }
}

TEST_P(PanelTextsTest, EveryPlayPanelReadsInTheLanguage) {
    const Language& language = GetParam();
    const std::set<std::string> englishOnly = EnglishOnlyTexts(language);
    const struct {
        const char* name;
        std::function<bool(PlayFixture&)> reach;
    } screens[] = {
        {"start", [](PlayFixture&) { return true; }},
        {"in play", [](PlayFixture& play) { return play.RunToPlay(); }},
        {"cleared",
         [](PlayFixture& play) {
             if (!play.RunToPlay()) return false;
             play.Scene().GoalPass(StageManager::instance()->transGoal->position().x);
             return play.harness.RunUntil([&] { return !play.Scene().m_bStopBtnsClick; }, 600);
         }},
        {"failed",
         [](PlayFixture& play) {
             if (!play.RunToPlay() || !play.Scene().Fail()) return false;
             return play.harness.RunUntil([&] { return !play.Scene().m_bStopBtnsClick; }, 600);
         }},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        PlayFixture play({.language = language.name});
        ASSERT_TRUE(play.Play(1));
        ASSERT_TRUE(screen.reach(play));
        EXPECT_GT(ExpectShownLabelsRead(englishOnly), 0);
    }
}

// The language chosen in the game (the developer panel's list) takes effect at once: the scene is
// laid out again in it, and figures are written its way.
TEST(LanguageChoiceTest, ChoosingALanguageLaysTheLobbyOutAgainInIt) {
    InLobby app;
    DataManager::instance()->IncreaseGold(1234);
    const auto playCaption = [] {
        const SceneObject* play = FindObject("btnLevelPanel");
        const auto* label = play ? play->GetComponentInChildren<ui::UILabel>() : nullptr;
        return label ? label->text() : std::string("(no play button)");
    };
    ASSERT_EQ(playCaption(), "Play");
    const struct {
        int index;
        const char* play;
        const char* locale;
        const char* gold;
    } rows[] = {{3, "Spielen", "de_DE", "1.234"}, {1, "플레이", "ko_KR", "1,234"}, {0, "Play", "en_US", "1,234"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.play);
        ASSERT_TRUE(Global::UpdateLangCode(row.index));
        app.harness.RunFrames(2);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Lobby");
        EXPECT_EQ(playCaption(), row.play);
        EXPECT_EQ(platform::Culture::Current().Name(), row.locale);
        const SceneObject* gold = FindObject("labelMyGold");
        ASSERT_NE(gold, nullptr);
        EXPECT_EQ(gold->GetComponent<ui::UILabel>()->text(), row.gold);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PanelTextsTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
