/*
 * Reads a text of timed commands and replays them as input during a run. Parse cuts the text into
 * lines, has ParseLine check each one, and returns the commands sorted by time, or an error for
 * the first bad line. Once SetCommands has stored them, Update walks the list with m_next and
 * hands each due command to Run. Taps and keys go into the engine's input queue, while world taps
 * and clicks need the two static callbacks to be filled in by the surrounding app.
 */
#include "app/RunScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using engine::Log;

namespace {

std::optional<ScriptCommand> ParseLine(const std::string& raw, int lineNo, std::string& why) {
    std::istringstream in(raw);
    ScriptCommand c;
    // Kept for the warnings Run logs long after the text is gone.
    c.line = lineNo;
    std::string at, verb;
    // Reads stop at the first failure, so a missing word, a time that is no number and a negative
    // time all end here. "at 1.5 quit" passes with time 1.5 and verb "quit".
    if (!(in >> at >> c.time >> verb) || at != "at" || c.time < 0) {
        why = "expected 'at SECONDS COMMAND'";
        return std::nullopt;
    }
    if (verb == "tap" || verb == "tapscreen") {
        // Both kinds read the same two numbers; the kind tells Run whether they are world units or
        // canvas pixels.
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
    std::string rest;
    // Anything left over rejects the line: "at 2 quit now" fails with "unexpected 'now'".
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
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the file.
        ++lineNo;
        // The cut is made at the first '#' wherever it stands, so an object name containing one
        // cannot be written in a script.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        // '\r' counts as blank, so an empty line of a file with Windows line ends is skipped as
        // well.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string why;
        auto command = ParseLine(line, lineNo, why);
        if (!command) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        }
        commands.push_back(std::move(*command));
    }
    // Update relies on this order. The sort is stable, so commands with equal times run as
    // written, such as a key down followed by its up.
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
    // An empty file sets the fail bit on this stream, but its string is still empty, so Parse
    // returns an empty list and no error.
    text << in.rdbuf();
    return Parse(text.str(), error);
}

void RunScript::Update() {
    // Commands due by now go into the input queue and are seen on the next frame.
    while (m_next < m_commands.size() && m_commands[m_next].time <= engine::Time::GameTime() + 1e-9) {
        // The index moves on before the command runs, so one that fails is logged and not tried
        // again.
        Run(m_commands[m_next++]);
    }
}

void RunScript::Run(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
        case Kind::Tap: {
            // A missing callback and a callback without an answer are treated alike: the tap is
            // dropped with a warning.
            const auto screen = WorldToScreen ? WorldToScreen(c.point) : std::nullopt;
            if (!screen) {
                Log::Warning("# script line ", c.line, ": no camera for a world tap");
                return;
            }
            engine::Input::QueueTap(*screen);
            return;
        }
        case Kind::TapScreen: {
            // Each axis has its own scale. On a 1080 x 1920 screen both are 1.5, so 360 640 lands
            // at 540, 960.
            const float sx = static_cast<float>(engine::Screen::Width()) / 720.0f;
            const float sy = static_cast<float>(engine::Screen::Height()) / 1280.0f;
            engine::Input::QueueTap({c.point.x * sx, c.point.y * sy});
            return;
        }
        case Kind::Key:
            // "press" matches both tests and queues the down before the up.
            if (c.action == "down" || c.action == "press") engine::Input::QueueKey(engine::KeyAction::Down, c.name);
            if (c.action == "up" || c.action == "press") engine::Input::QueueKey(engine::KeyAction::Up, c.name);
            return;
        case Kind::Click:
            if (!ClickButton || !ClickButton(c.name)) Log::Warning("# script line ", c.line, ": no button ", c.name);
            return;
        case Kind::Quit:
            // Update's loop goes on after this, so other commands already due are still carried
            // out.
            engine::Engine::Current().RequestQuit();
            return;
    }
}
