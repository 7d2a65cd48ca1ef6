#pragma once
// Frame time of the running engine. Delta time is scaled game time (inside FixedUpdate it is the
// fixed step); real time and the frame count are kept too.
#include <cstdint>

namespace engine {

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    /// Scaled game time since the engine started, in seconds.
    static double GameTime();
    /// Real time since the engine started (the fixed frame length in headless fixed runs).
    static double RealTime();
    /// Real time since the engine started with long frames counted in full, where RealTime cuts
    /// them as delta time is cut: for measuring how slow the frames really are.
    static double UncutRealTime();
    static std::int64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);
};

/// The window or offscreen surface, in pixels.
class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
};

}  // namespace engine
