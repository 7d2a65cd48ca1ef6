/*
 * Gives the fuzz targets their shared process state and their way to fail. Quiet and GameEngine do
 * their setup on the first call, so a target can call them for each input; GameEngine runs Quiet
 * itself. Discard ends an input.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "platform/Resources.h"

namespace fuzz {

void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: broken property: %s\n", what.c_str());
    std::abort();
}

void Quiet() {
    static const bool once = [] {
        engine::Log::SetQuiet(std::getenv("CRUMBALA_FUZZ_LOG") == nullptr);
        platform::Resources::SetRoot(CRUMBALA_FUZZ_RESOURCES);
        return true;
    }();
    (void)once;
}

engine::Engine& GameEngine() {
    static const std::unique_ptr<engine::Engine> engine = [] {
        Quiet();
        auto made = std::make_unique<engine::Engine>(engine::EngineConfig{.fixedFrameLength = 1.0 / 60.0});
        engine::Physics::Install(*made);
        return made;
    }();
    return *engine;
}

void Discard(engine::SceneObject* object) {
    // Null is allowed, for a reader that built nothing; the frame still runs.
    if (object) engine::Destroy(object);
    GameEngine().RunFrame();
}

}  // namespace fuzz
