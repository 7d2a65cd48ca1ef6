// The program itself, run as a player runs it: bad arguments, the demo without a display, the log
// of the run before, and replays with a seed.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/SdlDeleter.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs crumbala with exactly these arguments; no display unless `display`.
ProgramRun RunProgram(std::vector<std::string> args, bool display = false) {
    return RunProgramWith(CRUMBALA_PROGRAM, std::move(args), display);
}

// The same with the data folder given.
ProgramRun Crumbala(const TempDir& data, std::vector<std::string> args, bool display = false) {
    args.insert(args.begin(), {"--data-dir", data.Str()});
    return RunProgram(std::move(args), display);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every file and folder below `root` (itself included) with its kind, size, time of change and a
// hash of its bytes: two snapshots differ when anything was made, removed, written or touched.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    const auto add = [&](const fs::path& path) {
        std::error_code ec;
        const bool folder = fs::is_directory(path, ec);
        std::string entry = folder ? "folder" : "file " + std::to_string(fs::file_size(path, ec));
        entry += " changed " + std::to_string(fs::last_write_time(path, ec).time_since_epoch().count());
        if (!folder) entry += " bytes " + std::to_string(std::hash<std::string>{}(ReadFile(path)));
        entries[fs::relative(path, root.parent_path()).string()] = entry;
    };
    add(root);
    for (const auto& item : fs::recursive_directory_iterator(root)) add(item.path());
    return entries;
}

// A bad command line says so in one line, exits 2 and leaves every file as it was: the save, the
// log of the run before (not rotated), the folders. Checked on a folder two good runs have filled.
TEST(CommandLineTest, ABadCommandLineIsOneLineExitTwoAndTouchesNoFile) {
    TempDir data, elsewhere;
    ASSERT_EQ(Crumbala(data, {"--headless", "--frames", "1", "--seed", "1"}).status, 0);
    ASSERT_EQ(Crumbala(data, {"--headless", "--frames", "1", "--seed", "2"}).status, 0);
    ASSERT_TRUE(std::filesystem::exists(data.Path() / "crumbala.log.1"));
    ASSERT_TRUE(std::filesystem::exists(data.Path() / "prefs.db"));
    const std::string aFile = elsewhere.Write("afile", "not a folder");
    const std::string missing = (elsewhere.Path() / "missing").string();
    const std::string badScript = elsewhere.Write("bad.txt", "at 1 tap 0 0\nat soon tap 0 0\n");
    const auto before = Snapshot(data.Path());

    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases{
        {{"--scene", "Nowhere"}, "the scenes are Game, Lobby, Quest, Start"},
        {{"--stage", "99999"}, "no stage 99999 in the stage table (levels 1-40, weekly 200-206)"},
        {{"--stage", "-1"}, "no stage -1 in the stage table (levels 1-40, weekly 200-206)"},
        {{"--scene", "Game", "--stage", "0"}, "no stage 0 in the stage table"},
        {{"--scene", "Quest", "--stage", "207"}, "no stage 207 in the stage table"},
        {{"--stage", "one"}, "--stage takes a stage number (not 'one')"},
        {{"--frames", "ten"}, "--frames takes a whole number of frames, 0 or more (not 'ten')"},
        {{"--frames", "-5"}, "--frames takes a whole number of frames, 0 or more (not '-5')"},
        {{"--frames", "99999999999999999999"}, "--frames takes a whole number"},
        {{"--lang", "xx"}, "--lang 'xx' is not one of en, ko, ja, de, fr"},
        {{"--scene", "Lobby", "--stage", "3"}, "--stage is played with --scene Game or Quest, not Lobby"},
        {{"--fixed-dt", "0"}, "--fixed-dt takes seconds, more than 0 and at most 1"},
        {{"--seed", "-3"}, "--seed takes a whole number from 0 to 4294967295"},
        {{"--jump"}, "--jump"},
        {{"--resources", ""}, "--resources needs a value, not ''"},
        {{"--lang", ""}, "--lang needs a value, not ''"},
        {{"--resources", missing}, "no resource folder " + missing},
        {{"--screenshot", missing + "/shot.png"}, "--screenshot " + missing + "/shot.png: there is no folder " + missing},
        {{"--report", missing + "/run.json"}, "--report " + missing + "/run.json: there is no folder " + missing},
        {{"--report", aFile + "/run.json"}, aFile + " is not a folder"},
        {{"--screenshot", data.Str()}, data.Str() + " is a folder"},
        {{"--script", missing + "/taps.txt"}, "--script " + missing + "/taps.txt"},
        {{"--script", badScript}, "line 2"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.args[0] != "--frames") args.insert(args.end(), {"--frames", "1"});
        const ProgramRun run = Crumbala(data, args);
        const std::string shown = c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_EQ(run.status, 2) << shown;
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << shown << ":\n" << run.err;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_LT(lines[0].size(), 160u) << lines[0];
        EXPECT_TRUE(run.out.empty()) << shown << ": " << run.out;
        EXPECT_EQ(Snapshot(data.Path()), before) << shown;
    }
}

// A data folder the run could not save in is refused at start, with a line naming it, before
// anything is written around it. Run as root, permissions stop nothing, so a folder to be made
// below a plain file stands in for one that cannot be written; a read-only folder is tried only
// when the tests run as another user.
TEST(CommandLineTest, ADataFolderThatCannotBeMadeOrWrittenIsRefusedAtStart) {
    TempDir around;
    const std::string aFile = around.Write("afile", "not a folder");
    struct Case {
        std::string dataDir;
        std::string says;
    };
    std::vector<Case> cases{
        {aFile + "/sub", "the data folder " + aFile + "/sub cannot be made: " + aFile + " is not a folder"},
        {aFile + "/sub/deeper", "the data folder " + aFile + "/sub/deeper cannot be made"},
        {aFile, "the data folder " + aFile + " cannot be used: " + aFile + " is not a folder"},
        {"", "--data-dir needs a value, not ''"},  // never the default folder in its place
    };
    const std::filesystem::path locked = around.Path() / "locked";
    if (geteuid() != 0) {
        std::filesystem::create_directory(locked);
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        cases.push_back({locked.string(), locked.string() + " cannot be written"});
        cases.push_back({(locked / "sub").string(), locked.string() + " cannot be written"});
    }
    const auto before = Snapshot(around.Path());
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram({"--data-dir", c.dataDir, "--headless", "--frames", "1"});
        EXPECT_EQ(run.status, 2) << c.dataDir;
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << c.dataDir << ":\n" << run.err;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_EQ(Snapshot(around.Path()), before) << c.dataDir;
    }
    std::error_code ec;
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all, ec);  // so it can be removed
}

TEST(CommandLineTest, GoodArgumentsRunAndAStageAlonePlaysIt) {
    TempDir data;
    const std::string report = (data.Path() / "report.json").string();
    const ProgramRun run = Crumbala(data, {"--headless", "--frames", "5", "--stage", "203", "--lang", "ko", "--report", report});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(ReadFile(report));
    EXPECT_EQ(json["scene"], "Game");
    EXPECT_EQ(json["stage"], 203);
    EXPECT_EQ(json["frames"], 5);
}

TEST(CommandLineTest, WithoutADisplayItSaysWhereToPlayAndPlaysTheDemoToItsResult) {
    TempDir data;
    const ProgramRun run = Crumbala(data, {"--seed", "1"});  // a seed is no reason to leave the demo out
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("no display"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("xvfb-run -a scripts/run.sh"), std::string::npos);
    EXPECT_NE(run.out.find("Demo: stage 1 won"), std::string::npos) << run.out;
    const std::filesystem::path picture = data.Path() / "demo-stage1.png";
    EXPECT_NE(run.out.find("Picture of the result: " + picture.string()), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(picture).substr(1, 3), "PNG");

    // The picture shows the result with its buttons: Retry blue, Exit red and Next green, in a
    // row across the panel (reference canvas y -70, x -190, 0 and 190, on the 360 x 640 picture),
    // each looked at left of its white icon.
    const engine::SurfacePtr shot(IMG_Load(picture.string().c_str()));
    ASSERT_TRUE(shot);
    const engine::SurfacePtr rgba(SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_RGBA32, 0));
    ASSERT_TRUE(rgba && rgba->w == 360 && rgba->h == 640);
    const auto at = [&](int x, int y) {
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto retry = at(180 - 95 - 20, 355), exit = at(180 - 20, 355), next = at(180 + 95 - 20, 355);
    EXPECT_GT(retry[2], retry[0] + 40) << "Retry";
    EXPECT_GT(exit[0], exit[1] + 40) << "Exit";
    EXPECT_GT(next[1], next[0] + 40) << "Next";
}

TEST(CommandLineTest, TheRunBeforeKeepsItsLogAndEveryRunLogsItsSeed) {
    TempDir data;
    ASSERT_EQ(Crumbala(data, {"--headless", "--frames", "1", "--seed", "11"}).status, 0);
    ASSERT_EQ(Crumbala(data, {"--headless", "--frames", "2", "--seed", "22"}).status, 0);
    const std::string before = ReadFile(data.Path() / "crumbala.log.1");
    const std::string last = ReadFile(data.Path() / "crumbala.log");
    EXPECT_NE(before.find("> Seed : 11"), std::string::npos) << before;
    EXPECT_NE(before.find("after 1 frames"), std::string::npos);
    EXPECT_NE(last.find("> Seed : 22"), std::string::npos) << last;
    EXPECT_EQ(last.find("> Seed : 11"), std::string::npos);
}

TEST(CommandLineTest, ASeedAndAScriptReplayARunExactly) {
    TempDir data;
    const std::string script = data.Write("taps.txt", "at 1.0 tap 0.625 -1\nat 1.0 tap 0.625 -3\nat 2.5 tap -1.875 -1\n");
    std::vector<nlohmann::json> reports;
    for (int run = 0; run < 2; ++run) {
        const std::string report = (data.Path() / ("report" + std::to_string(run) + ".json")).string();
        ASSERT_EQ(Crumbala(data, {"--headless", "--frames", "300", "--scene", "Game", "--stage", "1", "--seed", "5",
                                  "--script", script, "--report", report})
                      .status,
                  0);
        reports.push_back(nlohmann::json::parse(ReadFile(report)));
    }
    EXPECT_EQ(reports[0]["seed"], 5);
    ASSERT_FALSE(reports[0]["balls"].empty());
    EXPECT_EQ(reports[0], reports[1]);  // to the last bit of every ball position
}

TEST(CommandLineTest, ARunWithoutASeedReportsTheOneItChose) {
    TempDir data;
    const std::string report = (data.Path() / "report.json").string();
    ASSERT_EQ(Crumbala(data, {"--headless", "--frames", "1", "--report", report}).status, 0);
    const auto json = nlohmann::json::parse(ReadFile(report));
    ASSERT_TRUE(json["seed"].is_number_unsigned());
    EXPECT_NE(ReadFile(data.Path() / "crumbala.log").find("> Seed : " + std::to_string(json["seed"].get<unsigned>())),
              std::string::npos);
}

}  // namespace

// Nobody sees a headless frame: without --screenshot nothing is drawn, with it only the saved frame.
TEST(CommandLineTest, AHeadlessRunDrawsOnlyTheFramesItSaves) {
    TempDir data;
    const ProgramRun quiet = Crumbala(data, {"--headless", "--frames", "30", "--scene", "Game", "--stage", "30"});
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_NE(quiet.err.find("> Frames drawn : 0"), std::string::npos) << quiet.err;
    const std::string picture = (data.Path() / "shot.png").string();
    const ProgramRun saved = Crumbala(
        data, {"--headless", "--frames", "30", "--scene", "Game", "--stage", "30", "--screenshot", picture});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.err.find("> Frames drawn : 1\n"), std::string::npos) << saved.err;
    EXPECT_EQ(ReadFile(picture).substr(1, 3), "PNG");
}
