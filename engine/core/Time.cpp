/*
 * Static access to the time state, settings and screen size of the current Engine; nothing is
 * stored here, so each call needs a current engine.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

// Choosing the step here lets the same movement code run in a frame update and in a fixed step.
float Time::DeltaTime() {
    const auto& t = Engine::Current().TimeState();
    return t.inFixedStep ? Engine::Current().Config().fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return Engine::Current().TimeState().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return Engine::Current().Config().fixedDeltaTime; }
double Time::GameTime() { return Engine::Current().TimeState().gameTime; }
double Time::RealTime() { return Engine::Current().TimeState().realTime; }
double Time::UncutRealTime() { return Engine::Current().TimeState().uncutRealTime; }
std::int64_t Time::FrameCount() { return Engine::Current().TimeState().frameCount; }
float Time::TimeScale() { return Engine::Current().TimeState().timeScale; }
// Game time cannot run backwards: a scale of -0.5 is stored as 0.
void Time::SetTimeScale(float scale) { Engine::Current().TimeState().timeScale = scale < 0 ? 0 : scale; }

int Screen::Width() { return Engine::Current().ScreenWidth(); }
int Screen::Height() { return Engine::Current().ScreenHeight(); }
void Screen::SetSize(int width, int height) {
    // ScreenWidth() and ScreenHeight() return references, so these assignments write the engine's
    // own values.
    Engine::Current().ScreenWidth() = width;
    Engine::Current().ScreenHeight() = height;
}

}  // namespace engine
