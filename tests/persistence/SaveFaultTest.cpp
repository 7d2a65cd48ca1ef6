// A won stage and a purchase cut at every write the store makes: the real program killed at the
// Nth write or sync of prefs.db and its -wal, or finding the disk full from there on; in the game
// itself a full disk and another program's lock during a win. After each, the save opens, passes
// its checks and holds all of the action or none of it, and what was kept is stored once the
// fault is gone, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/Define.h"
#include "base/Global.h"
#include "data/GameString.h"
#include "data/TableManager.h"
#include "data/tbStage.h"
#include "engine/core/Log.h"
#include "engine/ui/UILabel.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreLock.h"
#include "platform/store/WriteFault.h"
#include "play/PlayFixture.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::sqlite::FaultKind;

// What a win or a purchase changes, as the game reads it back.
struct Records {
    int level = 0;
    int gold = 0;
    int successes = 0;
    int best = 0;
    int versionLevel = 0;
    int charMask = 0;
    int equipped = 0;
    bool operator==(const Records&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Records& r) {
    return out << "{level " << r.level << ", gold " << r.gold << ", successes " << r.successes << ", best "
               << r.best << ", version " << r.versionLevel << ", chars " << r.charMask << ", equipped "
               << r.equipped << "}";
}

constexpr int kTampered = -777;

// Every protected record of the save passes its check; the records the actions change, read back.
struct SaveRead {
    bool opened = false;
    bool damaged = false;
    std::vector<std::string> failedChecks;
    Records records;
};

int StageOneId() { return TableManager::instance()->GetTbStage(1)->nStageId; }

// The game's check of a protected int, made here from the stored rows alone; nothing when the
// record is missing, kTampered when its check fails.
std::optional<int> CheckedInt(const platform::PreferenceStore& raw, const std::string& key) {
    if (!raw.HasKey(key)) return std::nullopt;
    const std::int32_t value = raw.GetInt(key);
    const std::int32_t salt = raw.GetInt(key + std::string(PrefsManager::SUFFIX_USED_KEY));
    const platform::SettingsValues& settings = platform::Settings::Get();
    if (salt < 0 || static_cast<std::size_t>(salt) >= settings.salts.size()) return kTampered;
    const std::string expected = PrefsManager::Md5("int_" + settings.privateKey + "_" +
                                                   settings.salts[static_cast<std::size_t>(salt)] + "_" +
                                                   std::to_string(value));
    return raw.GetString(key + std::string(PrefsManager::SUFFIX_CHECK)) == expected ? value : kTampered;
}

// Reads the save of `folder` from the file itself, with a connection of its own, as the next run
// of the game would find it (whatever this run still keeps to store).
SaveRead ReadSave(const fs::path& folder) {
    SaveRead read;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find("damaged") != std::string::npos) read.damaged = true;
    }
    platform::PreferenceStore raw;
    read.opened = raw.Open(folder);
    const auto protectedInt = [&](std::string_view key, int defaultValue) {
        const std::optional<int> value = CheckedInt(raw, std::string(key));
        if (value == kTampered) read.failedChecks.emplace_back(key);
        return value.value_or(defaultValue);
    };
    const auto plainInt = [&](std::string_view key, int defaultValue) {
        return raw.HasKey(key) ? raw.GetInt(key) : defaultValue;
    };
    read.records = {
        .level = protectedInt(PrefsManager::KEY_DB_nLEVEL, 1),
        .gold = protectedInt(PrefsManager::KEY_DB_nGOLD, 0),
        .successes = plainInt(PrefsManager::KEY_CLIENT_LEVEL_SUCCESS, 0),
        .best = protectedInt(std::string(PrefsManager::KEY_DB_nLEVEL_SCORE_) + std::to_string(StageOneId()),
                             static_cast<int>(Define::INIT_RANK_SCORE)),
        .versionLevel = protectedInt(PrefsManager::KEY_DB_nAPK_VERSION_LEVEL, 0),
        .charMask = protectedInt(PrefsManager::KEY_DB_nCHAR_MASK, 0),
        .equipped = plainInt(PrefsManager::KEY_CLIENT_EQUIP_CHAR, 1),
    };
    return read;
}

// A save made by the game's own code: a player on level `level` with `gold`, who owns the first
// character (stored at the first look at the characters, an action of its own).
void SeedSave(const Harness& harness, const fs::path& folder, int level, int gold) {
    platform::Device::Init(folder.string());
    PrefsManager::INSTALL_APK_VERSION(10100);
    PrefsManager::DB_LEVEL(level);
    PrefsManager::DB_GOLD(gold);
    PrefsManager::DB_CHAR(1);
    PrefsManager::CloseStore();
    platform::Device::Init(harness.DataFolder());
}

void CopySave(const fs::path& from, const fs::path& to) {
    for (const char* name : {"prefs.db", "prefs.db-wal"}) {
        if (fs::exists(from / name)) fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing);
    }
}

struct Action {
    const char* name;
    std::vector<std::string> args;
    std::string script;
    int level;
    int gold;
};

// The two actions, played by the real program from a seeded save.
const std::vector<Action>& Actions() {
    static const std::vector<Action> actions{
        {"won stage 1",
         {"--headless", "--frames", "420", "--scene", "Game", "--stage", "1", "--seed", "7"},
         "at 1.0 tap 0.625 -1\nat 1.4 tap 0.625 -3\n",
         1,
         27},
        {"purchase",
         {"--headless", "--frames", "240", "--scene", "Lobby", "--seed", "7"},
         "at 0.5 click btnCharPanel\nat 1.0 click btnBuy\nat 1.5 click btnOk\n",
         3,
         500},
    };
    return actions;
}

class SaveFaultTest : public ::testing::Test {
protected:
    SaveFaultTest() { Global::instance()->CheckInitSetting(); }  // the tables, for the stage's id

    // The action run once to its end with the hook counting only: the state after it.
    SaveRead RunAction(const Action& action, const fs::path& seed, const std::string& fault, ProgramRun* out = nullptr) {
        TempDir data;
        CopySave(seed, data.Path());
        std::vector<std::string> args = action.args;
        const std::string script = data.Write("action.txt", action.script);
        args.insert(args.end(), {"--script", script});
        const ProgramRun run = RunProgram(CRUMBALA_PROGRAM, data, args, false, {"CRUMBALA_STORE_FAULT=" + fault});
        if (out != nullptr) *out = run;
        return ReadSave(data.Path());
    }

    // The seeded save of the action, as it was before it and after a run of it without a fault.
    struct Baseline {
        TempDir seed;
        SaveRead before, after;
    };
    void MakeBaseline(const Action& action, Baseline& baseline) {
        SeedSave(harness, baseline.seed.Path(), action.level, action.gold);
        baseline.before = ReadSave(baseline.seed.Path());
        ProgramRun whole;
        baseline.after = RunAction(action, baseline.seed.Path(), "count", &whole);
        ASSERT_EQ(whole.status, 0) << whole.err;
        ASSERT_NE(baseline.after.records, baseline.before.records) << action.name << ": the action changed nothing";
    }

    // Each action with its baseline.
    void ForEachAction(const std::function<void(const Action&, const Baseline&)>& test) {
        for (const Action& action : Actions()) {
            Baseline baseline;
            ASSERT_NO_FATAL_FAILURE(MakeBaseline(action, baseline));
            test(action, baseline);
        }
    }

    Harness harness;
};

TEST_F(SaveFaultTest, AKillAtAnyWriteOfAWinOrAPurchaseLeavesItAllOrNothing) {
    ForEachAction([&](const Action& action, const Baseline& baseline) {
        const SaveRead& before = baseline.before;
        const SaveRead& after = baseline.after;
        const fs::path& seed = baseline.seed.Path();
        int kills = 0, seenBefore = 0, seenAfter = 0;
        for (int n = 1; n < 200; ++n) {
            ProgramRun run;
            const SaveRead cut = RunAction(action, seed, "kill@" + std::to_string(n), &run);
            if (run.signal == 0) break;  // past the last write: the run went to its end
            ++kills;
            EXPECT_NE(run.err.find("fault hook: killed"), std::string::npos) << action.name << " at " << n;
            EXPECT_TRUE(cut.opened) << action.name << " killed at write " << n;
            EXPECT_FALSE(cut.damaged) << action.name << " killed at write " << n;
            EXPECT_TRUE(cut.failedChecks.empty()) << action.name << " killed at write " << n << ": "
                                                  << cut.failedChecks.front();
            const bool whole = cut.records == before.records || cut.records == after.records;
            EXPECT_TRUE(whole) << action.name << " killed at write " << n << " holds " << cut.records
                               << ", neither " << before.records << " nor " << after.records;
            seenBefore += cut.records == before.records;
            seenAfter += cut.records == after.records;
        }
        std::cout << action.name << ": killed at each of " << kills << " writes, " << seenBefore << " before, "
                  << seenAfter << " after\n";
        // The kills span the action: some before its commit, some after.
        EXPECT_GT(kills, 2) << action.name;
        EXPECT_GT(seenBefore, 0) << action.name;
        EXPECT_GT(seenAfter, 0) << action.name;
    });
}

TEST_F(SaveFaultTest, ADiskThatFillsAtAnyWriteOfAWinOrAPurchaseLosesItWholeAndTheRunGoesOn) {
    ForEachAction([&](const Action& action, const Baseline& baseline) {
        const SaveRead& before = baseline.before;
        const SaveRead& after = baseline.after;
        const fs::path& seed = baseline.seed.Path();
        int seenBefore = 0;
        for (int n = 1; n < 60; ++n) {
            ProgramRun run;
            const SaveRead cut = RunAction(action, seed, "full@" + std::to_string(n), &run);
            EXPECT_EQ(run.status, 0) << action.name << " full from write " << n << "\n" << run.err;
            EXPECT_TRUE(cut.opened && !cut.damaged && cut.failedChecks.empty()) << action.name << " full from " << n;
            const bool allOrNothing = cut.records == before.records || cut.records == after.records;
            EXPECT_TRUE(allOrNothing) << action.name << " full from write " << n << " holds " << cut.records;
            if (cut.records == before.records) {
                ++seenBefore;
                // Lost whole, and said so when the app ended.
                EXPECT_NE(run.err.find("not stored when the app ended"), std::string::npos)
                    << action.name << " full from write " << n;
            }
            if (cut.records == after.records) break;  // the fault came after the action's commit
        }
        EXPECT_GT(seenBefore, 0) << action.name;
    });
}

// ---- In the game: the win kept while the store cannot take it, and stored once it can ------

bool Shown(const engine::Ref<engine::SceneObject>& object) { return object && object->activeInHierarchy(); }

class WinSaveTest : public ::testing::Test {
protected:
    WinSaveTest() {
        EXPECT_TRUE(platform::sqlite::InstallWriteFaultHook());
        // From here on the store's connection goes through the hook.
        PrefsManager::CloseStore();
        PrefsManager::DB_GOLD(27);
    }
    ~WinSaveTest() override {
        platform::sqlite::DisarmWriteFault();
        PrefsManager::CloseStore();
    }

    // Wins stage 1 and runs to the result buttons.
    void WinStageOne() {
        ASSERT_TRUE(play.Play(1));
        ASSERT_TRUE(play.RunToPlay());
        play.Scene().GoalPass(play.Stage().transGoal->position().x);
        ASSERT_TRUE(play.harness.RunUntil([&] { return !play.Scene().m_bStopBtnsClick; }, 600));
    }
    std::string SaveNote() {
        const auto& note = play.Scene().m_Success.labelSaveNote;
        return Shown(engine::Ref<engine::SceneObject>(note ? note->GetObject() : nullptr)) ? note->text() : "";
    }
    // What the file holds now, without what the game keeps to store later.
    Records Stored() { return ReadSave(play.harness.DataFolder()).records; }
    // The kept writes stored on the main loop's schedule.
    void RetryOnSchedule() {
        play.harness.Clock().Advance(PrefsManager::kStoreRetrySeconds);
        play.harness.RunFrames(2);
    }

    PlayFixture play;
};

TEST_F(WinSaveTest, AWinOnAFullDiskIsShownAsNotSavedAndIsStoredOnceWhenThereIsRoom) {
    engine::LogCapture log;
    std::vector<bool> saving;
    engine::Subscription told = PrefsManager::ActionSaveState.Subscribe([&](bool works) { saving.push_back(works); });
    platform::sqlite::ArmWriteFault(FaultKind::Full, 1);
    WinStageOne();
    const int gold = DataManager::instance()->GOLD();
    EXPECT_GT(gold, 27);  // what will be stored
    EXPECT_EQ(DataManager::instance()->LEVEL(), 2);
    EXPECT_EQ(SaveNote(), GameString::instance()->GetString(eString::SAVE_NOT_YET));
    EXPECT_EQ(Stored().level, 1);
    EXPECT_EQ(Stored().gold, 27);
    EXPECT_EQ(saving, (std::vector<bool>{false}));
    play.harness.RunFrames(2);  // a retry before its time changes nothing
    RetryOnSchedule();
    EXPECT_EQ(Stored().gold, 27);
    EXPECT_GT(PrefsManager::PendingGroups(), 0u);

    platform::sqlite::DisarmWriteFault();
    RetryOnSchedule();
    EXPECT_EQ(PrefsManager::PendingGroups(), 0u);
    EXPECT_EQ(saving, (std::vector<bool>{false, true}));
    // The player was told on the status bar, once when saving stopped and once when it came back.
    const auto shown = [&](eString text) { return log.Count("> StatusBar : " + GameString::instance()->GetString(text)); };
    EXPECT_EQ(shown(eString::SAVE_FAILED), 1);
    EXPECT_EQ(shown(eString::SAVE_WORKS_AGAIN), 1);
    const Records stored = Stored();
    EXPECT_EQ(stored.level, 2);
    EXPECT_EQ(stored.gold, gold);
    EXPECT_EQ(stored.successes, 1);
    EXPECT_NE(stored.best, static_cast<int>(Define::INIT_RANK_SCORE));

    // Played again, the passed level pays nothing: the gold was paid once.
    play.Scene().OnClickRetryGame();
    WinStageOne();
    EXPECT_EQ(SaveNote(), "");
    EXPECT_EQ(Stored().gold, gold);
    EXPECT_EQ(Stored().successes, 2);
}

TEST_F(WinSaveTest, AWinUnderAnotherProgramsLockIsKeptWholeAndStoredOnceTheLockGoes) {
    auto lock = std::make_unique<StoreLock>(play.harness.DataFolder() + "/prefs.db", StoreLock::Kind::Write);
    WinStageOne();
    const int gold = DataManager::instance()->GOLD();
    EXPECT_EQ(SaveNote(), GameString::instance()->GetString(eString::SAVE_NOT_YET));
    EXPECT_EQ(Stored().level, 1);
    EXPECT_EQ(Stored().gold, 27);
    lock.reset();
    RetryOnSchedule();
    const Records stored = Stored();
    EXPECT_EQ(stored.level, 2);
    EXPECT_EQ(stored.gold, gold);
    EXPECT_EQ(stored.successes, 1);
}

// One win from a save with 27 gold, the disk full from the `fullFrom`-th write of the win on (0:
// never); what the file held right after it, and once the kept writes were retried with room.
struct CutWin {
    Records before, cut, retried;
    std::uint64_t writes = 0;
};

CutWin WinWithFullDiskFrom(std::uint64_t fullFrom) {
    CutWin result;
    PlayFixture play;
    PrefsManager::CloseStore();  // opened again through the hook
    PrefsManager::DB_GOLD(27);
    result.before = ReadSave(play.harness.DataFolder()).records;
    EXPECT_TRUE(play.Play(1));
    EXPECT_TRUE(play.RunToPlay());
    const std::uint64_t start = platform::sqlite::WritesCounted();
    platform::sqlite::ArmWriteFault(fullFrom == 0 ? FaultKind::None : FaultKind::Full, fullFrom);
    play.Scene().GoalPass(play.Stage().transGoal->position().x);
    EXPECT_TRUE(play.harness.RunUntil([&] { return !play.Scene().m_bStopBtnsClick; }, 600));
    result.writes = platform::sqlite::WritesCounted() - start;
    result.cut = ReadSave(play.harness.DataFolder()).records;
    platform::sqlite::DisarmWriteFault();
    play.harness.Clock().Advance(PrefsManager::kStoreRetrySeconds);
    play.harness.RunFrames(2);
    result.retried = ReadSave(play.harness.DataFolder()).records;
    PrefsManager::CloseStore();
    return result;
}

TEST(WinSaveFaultTest, AFullDiskAtAnyWriteOfAWinKeepsTheStoreAllBeforeOrAllAfterAndStoresItOnceThereIsRoom) {
    ASSERT_TRUE(platform::sqlite::InstallWriteFaultHook());
    const CutWin whole = WinWithFullDiskFrom(0);
    ASSERT_GT(whole.writes, 0u);
    ASSERT_NE(whole.cut, whole.before);
    for (std::uint64_t n = 1; n <= whole.writes; ++n) {
        const CutWin cut = WinWithFullDiskFrom(n);
        EXPECT_EQ(cut.before, whole.before);
        EXPECT_TRUE(cut.cut == whole.before || cut.cut == whole.cut) << "full from write " << n << ": " << cut.cut;
        EXPECT_EQ(cut.retried, whole.cut) << "full from write " << n;
    }
}

}  // namespace
