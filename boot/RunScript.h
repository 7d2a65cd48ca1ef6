#pragma once
// Timed input for whole runs (--script): one command per line, '#' starts a comment, times are
// seconds of game time from the start of the run.
//   at T tap X Y            press and release at world point X, Y (refused outside the view)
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
    bool Finished() const { return m_next >= m_commands.size(); }

    // Input as a player gives it, seen by the next frame; the test harness uses the same calls.
    /// A press and release at a world point, through the main camera; false without one.
    static bool TapWorld(engine::Vec2 world);
    /// A press and release at reference pixels of the 720 x 1280 canvas.
    static void TapScreen(engine::Vec2 reference);
    /// action: down, up or press (down and up in one frame).
    static void Key(const std::string& name, const std::string& action);
    /// The UI button on the active object named `name`; false (logged) when there is none.
    static bool Click(const std::string& name);
    /// How Click reaches a button. Unset, the active object of that name gets the "OnClick"
    /// message; the widget toolkit installs its own (a tap on the button).
    static inline std::function<bool(const std::string&)> ClickButton;

private:
    void Update() override;
    void Run(const ScriptCommand& command);

    std::vector<ScriptCommand> m_commands;
    std::size_t m_next = 0;
};
