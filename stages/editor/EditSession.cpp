/*
 * Carries one stage's draft through editing, saving and trying it out in the real play scene.
 * Start loads the draft and enters the editor scene, which BuildScene fills through the layout
 * callback on each load. BeginTry writes the draft into a linked copy of the resources, points the
 * resource root at it and loads the play scene. EndTry reads the outcome, puts the root back and
 * returns to the editor. The m_trying flag says which root is in force.
 */
#include "stages/editor/EditSession.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/Global.h"
#include "data/TableManager.h"
#include "data/tbStage.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "platform/Resources.h"
#include "play/GameScene.h"
#include "play/Tile.h"
#include "services/CommonManager.h"
#include "services/GameSettings.h"
#include "stages/editor/StripFile.h"
#include "stages/editor/TryWatcher.h"

namespace fs = std::filesystem;
using namespace engine;

EditSession::EditSession(std::string saveRoot, std::string scratch, Layout layout)
    : m_layout(std::move(layout)), m_saveRoot(std::move(saveRoot)), m_scratch(std::move(scratch)) {}

EditSession::~EditSession() {
    // The root goes back before the scratch folder is deleted; otherwise it would point at a
    // folder that is gone.
    if (m_trying) platform::Resources::SetRoot(m_resourceRoot);
    std::error_code ignored;
    if (!m_scratch.empty()) fs::remove_all(m_scratch, ignored);
}

// Keeps the root as it is before any try changes it; EndTry and the destructor return to this one.
// An empty save folder means that saves go into the resources themselves.
bool EditSession::Start(int stage, std::string& error) {
    m_resourceRoot = platform::Resources::Root();
    if (m_saveRoot.empty()) m_saveRoot = m_resourceRoot;
    // The tables and the app set-up, as the lobby leaves them for play.
    Global::instance()->CheckInitSetting();
    m_draft = StageDraft::Load(stage, error);
    if (!m_draft) return false;
    // The callback holds this session's address, so the session must outlive each load of the
    // scene.
    SceneManager::Register(kSceneName, [this] { BuildScene(); });
    if (!SceneManager::LoadSceneNow(kSceneName)) {
        error = "cannot enter the editor scene";
        return false;
    }
    return true;
}

void EditSession::BuildScene() {
    // The play scene may leave another time scale behind.
    Time::SetTimeScale(1);
    if (m_layout) m_layout(*this);
}

// Works strip by strip and stops at the first failure. Strips written before it stay saved and are
// marked so one at a time, and the status then names the strip that failed.
bool EditSession::Save() {
    int saved = 0;
    std::string names;
    const auto& strips = m_draft->Strips();
    for (std::size_t k = 0; k < strips.size(); ++k) {
        if (!strips[k].changed) continue;
        std::string error;
        const auto text = StripFile::WithOutlines(strips[k].fileText, strips[k].tiles, error);
        const std::string path = m_saveRoot + "/Strips/" + strips[k].name + ".xml";
        if (!text || !StripFile::WriteReplacing(path, *text, error)) {
            status = "Not saved: " + strips[k].name + ": " + error;
            Log::Error("# stage editor: ", status);
            return false;
        }
        m_draft->MarkSaved(static_cast<int>(k), *text);
        Log::Info("> stage editor: saved ", path);
        ++saved;
        // A strip is shared: every stage that stacks it changes with it.
        names += (names.empty() ? "" : ", ") + strips[k].name + " (in " + std::to_string(StagesUsing(strips[k].name)) +
                 " stages)";
    }
    status = saved == 0 ? "Nothing changed since the last save"
                        : "Saved " + std::to_string(saved) + (saved == 1 ? " strip: " : " strips: ") + names;
    return true;
}

// Counts stages, not places: a strip stacked twice in one stage adds one.
int EditSession::StagesUsing(const std::string& strip) {
    const int number = Tile::StripNumberOf(strip);
    int count = 0;
    for (const tbStage* stage : TableManager::instance()->GetTbStages()) {
        const auto& blocks = stage->nBlocks;
        if (std::find(blocks.begin(), blocks.end(), number) != blocks.end()) ++count;
    }
    return count;
}

bool EditSession::WriteTryResources(std::string& error) const {
    std::error_code ec;
    // Starts from an empty folder, so no link or draft strip from the try before is left in it.
    fs::remove_all(m_scratch, ec);
    fs::create_directories(fs::path(m_scratch) / "Strips", ec);
    if (ec) {
        error = "cannot make " + m_scratch + " (" + ec.message() + ")";
        return false;
    }
    // Everything but the strips is the real resources, linked; the stage's strips are the draft.
    for (const auto& entry : fs::directory_iterator(m_resourceRoot, ec)) {
        if (entry.path().filename() == "Strips") continue;
        fs::create_symlink(fs::absolute(entry.path()), fs::path(m_scratch) / entry.path().filename(), ec);
        if (ec) break;
    }
    for (const auto& entry : fs::directory_iterator(fs::path(m_resourceRoot) / "Strips", ec)) {
        fs::create_symlink(fs::absolute(entry.path()), fs::path(m_scratch) / "Strips" / entry.path().filename(), ec);
        if (ec) break;
    }
    if (ec) {
        error = "cannot link the resources into " + m_scratch + " (" + ec.message() + ")";
        return false;
    }
    for (const DraftStrip& strip : m_draft->Strips()) {
        const auto text = StripFile::WithOutlines(strip.fileText, strip.tiles, error);
        const fs::path path = fs::path(m_scratch) / "Strips" / (strip.name + ".xml");
        // The link goes first, so that writing the draft cannot reach the real strip file through
        // it.
        fs::remove(path, ec);
        if (!text || !StripFile::WriteReplacing(path.string(), *text, error)) return false;
    }
    return true;
}

// The play scene copies strip templates built once per run; a try must build them from its files.
void EditSession::DropStripTemplates(const StageDraft& draft) {
    // A name that is not registered has no template to drop. Both callers switch the resource root
    // before they come here.
    for (const DraftStrip& strip : draft.Strips()) {
        if (!Templates::IsRegistered(strip.name)) continue;
        if (Ref<SceneObject> built = Templates::Load(strip.name)) Destroy(built.Get());
    }
}

bool EditSession::BeginTry(Vec2 tapWorld) {
    if (m_trying) return false;
    std::string error;
    // Nothing has been switched yet at this point, so a failure leaves the editor as it was.
    if (!WriteTryResources(error)) {
        status = "Cannot try: " + error;
        return false;
    }
    platform::Resources::SetRoot(m_scratch);
    DropStripTemplates(*m_draft);
    m_trying = true;
    GameSettings::instance()->SetMode(GameMode::Level);
    GameSettings::instance()->SetStageNo(m_draft->Stage());
    CommonManager::instance()->strSceneCur = "Game";
    SceneObject* watcher = CreateObject("StageTry");
    auto* watch = watcher->AddComponent<TryWatcher>();
    watch->tapWorld = tapWorld;
    watch->editorScene = kSceneName;
    watch->onBack = [this] { EndTry(); };
    // The watcher makes the tap and brings the player back, so it has to live through the load of
    // the play scene.
    SceneManager::MarkSurvivor(watcher);
    SceneManager::LoadScene("Game");
    char where[48];
    std::snprintf(where, sizeof where, "%.2f, %.2f", static_cast<double>(tapWorld.x), static_cast<double>(tapWorld.y));
    // Kept as text, such as "1.25, -3.40", for the status line EndTry writes.
    m_tryTap = where;
    return true;
}

void EditSession::EndTry() {
    if (!m_trying) return;
    m_trying = false;
    // Read before the editor scene is loaded, while the play scene's object still exists. No scene
    // or no outcome yet both count as still in play.
    const GameScene* game = GameScene::existing();
    const auto outcome = game ? game->LastOutcome() : std::nullopt;
    status = "Try with a tap at " + m_tryTap + ": " +
             (!outcome                                  ? "still in play when you came back"
              : *outcome == GameScene::Outcome::Win ? "won"
                                                     : "the ball missed the goal");
    platform::Resources::SetRoot(m_resourceRoot);
    DropStripTemplates(*m_draft);
    // The watcher survives scene loads, so it must be removed by hand.
    if (SceneObject* watcher = FindObject("StageTry")) Destroy(watcher);
    SceneManager::LoadScene(kSceneName);
}
