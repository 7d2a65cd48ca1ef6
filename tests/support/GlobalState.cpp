/*
 * Copies process-wide engine, platform and game values into a snapshot and writes them back on
 * demand. Pristine() runs Capture() once and keeps the result; Restore() then assigns a snapshot
 * to the same statics. Registries are only trimmed to the captured names, while the clock, the log
 * file and the event subscribers are not captured but cleared. A value read in Capture() needs its
 * counterpart in Restore(), or it is saved and never put back.
 */
#include "support/GlobalState.h"

#include <algorithm>

#include "base/Global.h"
#include "boot/RunScript.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "base/MsgBox.h"
#include "persistence/DataManager.h"
#include "platform/Resources.h"
#include "platform/time/Clock.h"
#include "platform/time/Culture.h"
#include "services/GameSettings.h"
#include "services/GoogleServiceManager.h"
#include "services/gRankManager.h"

using engine::Layers;
using engine::Physics;

GlobalState GlobalState::Capture() {
    GlobalState s;
    // Restore() indexes both vectors by layer number, so each needs one entry per layer, pushed in
    // this order.
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        s.layerNames.push_back(Layers::LayerToName(layer));
        s.collisionMasks.push_back(Physics::GetLayerCollisionMask(layer));
    }
    s.gravity = Physics::Gravity();
    s.queriesHitTriggers = Physics::QueriesHitTriggers();
    s.scenes = engine::SceneManager::Names();
    s.templates = engine::Templates::Names();
    s.logQuiet = engine::Log::IsQuiet();
    s.resourceRoot = platform::Resources::Root();
    s.settings = platform::Settings::Get();
    s.culture = platform::Culture::Current().Name();
    s.scaleFactorHeight = Global::ScaleFactor_Height;
    s.scaleFactorWidth = Global::ScaleFactor_Width;
    s.adminView = Global::IS_ADMIN_VIEW;
    s.langCode = Global::LANG_CODE;
    // Held as an int, so the header needs no game enum; Restore() casts it back.
    s.lobbyReturnMode = static_cast<int>(GameSettings::eLobbyReturnMode);
    s.betGrade = GameSettings::BET_GRADE;
    s.weekOfYear = GameSettings::WEEK_OF_YEAR;
    s.lastWeekOfYear = GameSettings::LAST_WEEK_OF_YEAR;
    s.weeklyLastRankDisable = gRankManager::WEEKLY_LAST_RANK_DISABLE;
    s.reward = GameSettings::REWARD;
    s.msgFunction = MsgBox::_functionName;
    s.msgValue = MsgBox::_value;
    s.msgType = static_cast<int>(MsgBox::_curType);
    return s;
}

// The local static is filled on the first call, so that call has to come before anything alters
// the globals; later calls return the same snapshot.
const GlobalState& GlobalState::Pristine() {
    static const GlobalState pristine = Capture();
    return pristine;
}

namespace {

// Registrations made since the capture go; the game's own are made again at every boot.
template <class Registry>
void KeepOnly(const std::vector<std::string>& kept) {
    // A captured name that has since been unregistered is not brought back. With A and B kept and
    // A, B and C registered, only C goes.
    for (const std::string& name : Registry::Names()) {
        if (std::find(kept.begin(), kept.end(), name) == kept.end()) Registry::Unregister(name);
    }
}

}  // namespace

void GlobalState::Restore() const {
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        Layers::Define(layer, layerNames[layer]);
        for (int other = 0; other < Layers::kCount; ++other) {
            // Bit `other` of the mask decides the pair: a mask of 5 (binary 101) turns collision
            // on with layers 0 and 2 and off with the rest. The 32-bit mask limits this to 32
            // layers.
            Physics::SetLayerCollision(layer, other, (collisionMasks[layer] & (1u << other)) != 0);
        }
    }
    Physics::SetGravity(gravity);
    Physics::SetQueriesHitTriggers(queriesHitTriggers);
    KeepOnly<engine::SceneManager>(scenes);
    KeepOnly<engine::Templates>(templates);
    engine::Log::SetQuiet(logQuiet);
    (void)engine::Log::SetFile("");  // no test's log file outlives it
    platform::Resources::SetRoot(resourceRoot);
    platform::Settings::Set(settings);
    if (platform::Culture::Current().Name() != culture) platform::Culture::SetCurrent(culture);
    // Drops whichever clock was installed, since the snapshot holds none to put back.
    platform::Clock::SetCurrent(nullptr);
    Global::ScaleFactor_Height = scaleFactorHeight;
    Global::ScaleFactor_Width = scaleFactorWidth;
    Global::IS_ADMIN_VIEW = adminView;
    Global::LANG_CODE = langCode;
    GameSettings::eLobbyReturnMode = static_cast<eLobbyPanel>(lobbyReturnMode);
    GameSettings::BET_GRADE = betGrade;
    GameSettings::WEEK_OF_YEAR = weekOfYear;
    GameSettings::LAST_WEEK_OF_YEAR = lastWeekOfYear;
    gRankManager::WEEKLY_LAST_RANK_DISABLE = weeklyLastRankDisable;
    GameSettings::REWARD = reward;
    MsgBox::_target.Reset();  // an object of an engine that has gone
    MsgBox::_functionName = msgFunction;
    MsgBox::_value = msgValue;
    MsgBox::_curType = static_cast<MsgType>(msgType);
    // Their subscribers were objects of the engine that has gone.
    DataManager::ActionUpdateTicket.UnsubscribeAll();
    DataManager::ActionUpdateGold.UnsubscribeAll();
    GoogleServiceManager::ActionGoogleConnected.UnsubscribeAll();
    RunScript::ClickButton = nullptr;
}
