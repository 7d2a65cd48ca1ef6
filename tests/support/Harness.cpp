#include "support/Harness.h"

#include <cstdlib>

#include "engine/core/SceneManager.h"
#include "persistence/PrefsManager.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "play/PlayLayers.h"
#include "scenes/Scenes.h"

std::string Harness::PackagedResources() {
    if (const char* env = std::getenv("CRUMBALA_RESOURCES"); env && *env) return env;
    return "resources";
}

Harness::Harness(HarnessOptions options) {
    m_clock.Set(*platform::DateTime::FromCivil(2026, 3, 2, 9, 0, 0));
    m_previousClock = platform::Clock::SetCurrent(&m_clock);
    const std::string root = options.resourceRoot.empty() ? PackagedResources() : options.resourceRoot;
    platform::Resources::SetRoot(root);
    platform::Device::Init(m_data.Str());
    platform::Device::SetSystemLanguage(options.language);
    platform::Device::SetCountryCode(options.country);
    platform::Device::SetRecordLinks(true);
    (void)platform::Settings::Load(PackagedResources(), m_data.Str());
    platform::Random::Shared().Reseed(options.seed);
    m_engine = std::make_unique<engine::Engine>(engine::EngineConfig{
        .fixedFrameLength = options.frameLength,
        .screenWidth = options.screenWidth,
        .screenHeight = options.screenHeight,
    });
    DefinePlayFieldLayers();
    RegisterScenes();
}

Harness::~Harness() {
    m_engine.reset();
    PrefsManager::CloseStore();  // the data folder goes with the harness
    platform::Clock::SetCurrent(m_previousClock);
}

bool Harness::Load(const std::string& scene) { return engine::SceneManager::LoadSceneNow(scene); }

bool Harness::RunUntil(const std::function<bool()>& predicate, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        m_engine->RunFrame();
    }
    return predicate();
}
