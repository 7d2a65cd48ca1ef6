#pragma once
// Controller of the start scene: keeps the screen awake, picks the display mode, records the
// install version, then runs the one-time set-up and goes to the lobby.
#include <optional>
#include <string>

#include "base/SingletonComponent.h"
#include "platform/device/Device.h"

class LoginManager : public SingletonComponent<LoginManager> {
public:
    /// The platforms the resolution step tells apart; every desktop takes the window branch.
    enum class ePlatform { Android, Desktop, Other };
    /// What the resolution step does: the mode to apply (none: nothing changes) and its log line.
    struct ResolutionChoice {
        std::optional<platform::Device::DisplayMode> mode;
        std::string logLine;
    };

    static ePlatform CurrentPlatform();
    /// The resolution step on a platform, for a screen of that size and the scale factors Global
    /// worked out from it (both 0 when Global has not been set up).
    static ResolutionChoice ChooseResolution(ePlatform platform, int screenWidth, int screenHeight,
                                             float scaleWidth, float scaleHeight);

private:
    void Awake() override;
    void Start() override;
    void SetResolution();
};
