#pragma once
// Timed input for whole runs (--script): one command per line, '#' starts a comment, times are
// seconds of game time from the start of the run.
//   at T tap X Y            press and release at world point X, Y
//   at T tapscreen PX PY    the same at reference pixels of the 720 x 1280 canvas
//   at T key NAME down|up|press
//   at T click NAME         the UI button on the active object named NAME
//   at T quit
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

struct ScriptCommand {
    enum class Kind { Tap, TapScreen, Key, Click, Quit };
    double time = 0;
    Kind kind = Kind::Quit;
    engine::Vec2 point;  // world point (Tap) or reference pixels (TapScreen)
    std::string name;    // key or object name
    std::string action;  // down, up or press
    int line = 0;
};

class RunScript : public engine::ComponentOf<RunScript> {
public:
    /// The commands in time order, or none with `error` naming the first bad line.
    static std::optional<std::vector<ScriptCommand>> Parse(const std::string& text, std::string& error);
    static std::optional<std::vector<ScriptCommand>> Load(const std::string& path, std::string& error);

    void SetCommands(std::vector<ScriptCommand> commands) { m_commands = std::move(commands); }
    /// Turns a world point into screen pixels (the play camera); without it, world taps are skipped.
    static inline std::function<std::optional<engine::Vec2>(engine::Vec2)> WorldToScreen;
    /// Delivers "click NAME"; returns false when no such button is active.
    static inline std::function<bool(const std::string&)> ClickButton;
    bool Finished() const { return m_next >= m_commands.size(); }

private:
    void Update() override;
    void Run(const ScriptCommand& command);

    std::vector<ScriptCommand> m_commands;
    std::size_t m_next = 0;
};
