/*
 * Turns a text of timed commands into simulated input. The text is parsed as a whole into a list
 * sorted by time, which Update then walks with a single index, one command per frame. Taps and key
 * actions are queued on the engine's input, a click goes to a named object as a message or through
 * a replaceable hook, and quitting is requested from the engine. A bad line rejects the whole
 * script before it plays, while a command that fails during play is logged and passed over.
 */
#include "boot/RunScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIRoot.h"

using engine::Log;

namespace {

// Reads one line word by word: "at 1.5 tap 2 -3" gives time 1.5, kind Tap and point (2, -3). On
// failure it fills `why` without the line number, which Parse puts in front.
std::optional<ScriptCommand> ParseLine(const std::string& raw, int lineNo, std::string& why) {
    std::istringstream in(raw);
    ScriptCommand c;
    c.line = lineNo;
    std::string at, verb;
    if (!(in >> at >> c.time >> verb) || at != "at" || c.time < 0) {
        why = "expected 'at SECONDS COMMAND'";
        return std::nullopt;
    }
    if (verb == "tap" || verb == "tapscreen") {
        c.kind = verb == "tap" ? ScriptCommand::Kind::Tap : ScriptCommand::Kind::TapScreen;
        if (!(in >> c.point.x >> c.point.y)) {
            why = verb + " needs two numbers";
            return std::nullopt;
        }
    } else if (verb == "key") {
        c.kind = ScriptCommand::Kind::Key;
        if (!(in >> c.name >> c.action) || (c.action != "down" && c.action != "up" && c.action != "press")) {
            why = "key needs a name and down, up or press";
            return std::nullopt;
        }
    } else if (verb == "click") {
        c.kind = ScriptCommand::Kind::Click;
        if (!(in >> c.name)) {
            why = "click needs an object name";
            return std::nullopt;
        }
    } else if (verb == "quit") {
        c.kind = ScriptCommand::Kind::Quit;
    } else {
        why = "unknown command '" + verb + "'";
        return std::nullopt;
    }
    // Any word left over rejects the line: "at 2 quit now" fails with "unexpected 'now'".
    std::string rest;
    if (in >> rest) {
        why = "unexpected '" + rest + "'";
        return std::nullopt;
    }
    return c;
}

}  // namespace

std::optional<std::vector<ScriptCommand>> RunScript::Parse(const std::string& text, std::string& error) {
    std::vector<ScriptCommand> commands;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        // The cut is made wherever the sign stands, so an object or key name cannot contain '#'.
        // Skipped lines have already been counted, which keeps the numbers in messages equal to
        // those in the file.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string why;
        auto command = ParseLine(line, lineNo, why);
        if (!command) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        }
        commands.push_back(std::move(*command));
    }
    // Update looks only at the next command, so an early one behind a later one would be held up.
    // The stable sort keeps commands of equal time in the order they were written.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return commands;
}

std::optional<std::vector<ScriptCommand>> RunScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

// The 1e-9 lets a command run when the clock reads a hair under its time, such as
// 0.9999999999999999 for 1. Commands that share a time spread over as many frames.
void RunScript::Update() {
    // One due command per frame, in order: two taps given for the same moment would otherwise
    // reach the same frame's input, where only the last one counts.
    if (m_next < m_commands.size() && m_commands[m_next].time <= engine::Time::GameTime() + 1e-9) {
        // The index moves on before the command runs, so a refused command is not tried again.
        Run(m_commands[m_next++]);
    }
}

// Projects the point, taken at z 0, through the main camera. It does not check the view; Run does
// that before calling.
bool RunScript::TapWorld(engine::Vec2 world) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    engine::Input::QueueTap(camera->WorldToScreenPoint({world.x, world.y, 0}));
    return true;
}

void RunScript::TapScreen(engine::Vec2 reference) {
    engine::Input::QueueTap(engine::ui::UIRoot::ReferenceToScreen(reference));
}

// A press queues down and then up, in that order; "down" alone queues no release.
void RunScript::Key(const std::string& name, const std::string& action) {
    if (action == "down" || action == "press") engine::Input::QueueKey(engine::KeyAction::Down, name);
    if (action == "up" || action == "press") engine::Input::QueueKey(engine::KeyAction::Up, name);
}

// A set ClickButton replaces the lookup entirely and its answer is returned. Otherwise true means
// only that the object was found, not that something handled the message.
bool RunScript::Click(const std::string& name) {
    if (ClickButton) return ClickButton(name);
    engine::SceneObject* button = engine::FindObject(name);
    if (!button) {
        Log::Warning("# click: no active object ", name);
        return false;
    }
    engine::SendMessage(button, "OnClick");
    return true;
}

void RunScript::Run(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
        case Kind::Tap: {
            // Fetched here as well as in TapWorld because the view check needs it, and so the
            // warning can give the script line.
            const engine::Camera* camera = engine::Camera::main();
            if (!camera) {
                Log::Warning("# script line ", c.line, ": no camera for a world tap");
                return;
            }
            // A player taps only what is on screen, so a script may not reach further.
            if (const engine::Rect view = camera->worldBounds(); !view.Contains(c.point)) {
                Log::Warning("# script line ", c.line, ": tap ", c.point.x, " ", c.point.y,
                             " is outside the view (x ", view.x, " to ", view.x + view.width, ", y ", view.y, " to ",
                             view.y + view.height, "): refused");
                return;
            }
            TapWorld(c.point);
            return;
        }
        case Kind::TapScreen:
            TapScreen(c.point);
            return;
        case Kind::Key:
            Key(c.name, c.action);
            return;
        case Kind::Click:
            if (!Click(c.name)) Log::Warning("# script line ", c.line, ": no button ", c.name);
            return;
        case Kind::Quit:
            engine::Engine::Current().RequestQuit();
            return;
    }
}
