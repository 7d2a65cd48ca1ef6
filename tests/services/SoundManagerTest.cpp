// Effect channels are reused as they fall idle, music restarts only when it must, and both mute
// switches are kept in the store. What was played is read back from the silent backend that every
// headless run plays through.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "services/SoundManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "persistence/PrefsManager.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using engine::LogCapture;
using engine::NullAudioBackend;

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    NullAudioBackend& Audio() {
        return dynamic_cast<NullAudioBackend&>(engine::AudioSystem::CurrentBackend());
    }
    SoundManager& Sound() { return *SoundManager::instance(); }
    int Channels() { return static_cast<int>(Sound().audioList().size()); }
    const engine::AudioSource& Channel(int i) { return *Sound().audioList()[static_cast<std::size_t>(i)].sr; }
    /// Frames until a clip started now has surely ended.
    void RunPast(eSound id) {
        const double length = Sound().audioClips[static_cast<std::size_t>(id)]->Length();
        harness.RunFrames(static_cast<int>(std::ceil(length * 60)) + 2);
    }

    Harness harness;
};

TEST_F(SoundManagerTest, AChannelIsReusedForTheSameEffectOnceItHasEnded) {
    Sound().PlaySound(eSound::EXPLODE, 0.6f);
    Sound().PlaySound(eSound::EXPLODE, 0.6f);
    ASSERT_EQ(Channels(), 2);
    EXPECT_TRUE(Channel(0).isPlaying());
    EXPECT_TRUE(Channel(1).isPlaying());
    EXPECT_NE(Channel(0).voice(), Channel(1).voice());

    RunPast(eSound::EXPLODE);
    EXPECT_FALSE(Channel(0).isPlaying());
    Audio().ClearPlays();
    Sound().PlaySound(eSound::EXPLODE, 0.25f);
    EXPECT_EQ(Channels(), 2);
    ASSERT_EQ(Audio().Plays().size(), 1u);
    EXPECT_EQ(Audio().Plays()[0].voice, Channel(0).voice());
    EXPECT_EQ(Audio().Plays()[0].clip, "Sound/explode");
    EXPECT_FLOAT_EQ(Audio().Plays()[0].volume, 0.25f);

    // A channel that last held the effect keeps its loop flag: a looped hit stays looped.
    Sound().PlaySoundLoop(eSound::HIT, 0.5f);
    Sound().StopSound(eSound::HIT);
    Sound().PlaySound(eSound::HIT, 0.7f);
    EXPECT_EQ(Channels(), 3);
    EXPECT_TRUE(Channel(2).loop());
    EXPECT_FLOAT_EQ(Channel(2).volume(), 0.7f);
    // StopSound stops every channel of that effect, and only those.
    Sound().PlaySound(eSound::EXPLODE, 0.6f);
    Sound().StopSound(eSound::EXPLODE);
    EXPECT_FALSE(Channel(0).isPlaying());
    EXPECT_FALSE(Channel(1).isPlaying());
    EXPECT_TRUE(Channel(2).isPlaying());
}

TEST_F(SoundManagerTest, FromTenChannelsOnIdleOnesAreSearchedFromThePointer) {
    // Ten looping effects, one per channel.
    const eSound ids[] = {eSound::UI_CLICK,      eSound::UI_SUCCESS, eSound::UI_CONTINUE,
                          eSound::UI_READY,      eSound::UI_START,   eSound::UI_MULTI_RESULT,
                          eSound::QUEST_SUCCESS, eSound::QUEST_FAIL, eSound::ACQUIRE,
                          eSound::DEAD,          eSound::HIT,        eSound::EXPLODE};
    for (int i = 0; i < 10; ++i) Sound().PlaySoundLoop(ids[i], 0.5f);
    ASSERT_EQ(Channels(), SoundManager::MAX_SOUNDSOURCE);
    EXPECT_EQ(Sound().searchPtr(), 0);

    // Channel 2 falls idle and is handed to a new effect: the pointer moves past it.
    Sound().StopSound(ids[2]);
    Sound().PlaySoundLoop(ids[10], 0.5f);
    EXPECT_EQ(Channels(), 10);
    EXPECT_EQ(Sound().audioList()[2].eId, ids[10]);
    EXPECT_EQ(Sound().searchPtr(), 3);

    // With the pointer at 3 and only channel 4 idle (it last played another effect), channel 4 is
    // taken, given the new effect's clip, and the pointer becomes 5.
    Sound().StopSound(ids[4]);
    Sound().PlaySound(ids[11], 0.6f);
    EXPECT_EQ(Channels(), 10);
    EXPECT_EQ(Sound().audioList()[4].eId, ids[11]);
    EXPECT_EQ(Channel(4).clip()->Name(), "Sound/explode");
    EXPECT_FALSE(Channel(4).loop());
    EXPECT_EQ(Sound().searchPtr(), 5);

    // All ten playing: an eleventh channel is made, and the list keeps growing.
    Sound().PlaySound(ids[11], 0.6f);
    EXPECT_EQ(Channels(), 11);
    Sound().PlaySound(ids[11], 0.6f);
    EXPECT_EQ(Channels(), 12);
    EXPECT_EQ(Sound().searchPtr(), 5);
}

TEST_F(SoundManagerTest, MutedEffectsMakeNoChannelAndPlayingOnesPlayOnUnheard) {
    const auto clip = Sound().audioClips[static_cast<std::size_t>(eSound::UI_SUCCESS)];
    Sound().PlaySoundLoop(eSound::HIT, 0.5f);
    Sound().SetMuteSound(true);
    EXPECT_TRUE(Sound().MUTE_SOUND());
    EXPECT_TRUE(PrefsManager::MUTE_SOUND());
    EXPECT_TRUE(Channel(0).isPlaying());
    EXPECT_TRUE(Audio().Voice(Channel(0).voice())->mute);

    Audio().ClearPlays();
    Sound().PlaySound(eSound::EXPLODE, 0.6f);
    Sound().PlayGrapSound(clip, 1);
    EXPECT_EQ(Channels(), 1);
    EXPECT_TRUE(Audio().Plays().empty());

    Sound().SetMuteSound(false);
    EXPECT_FALSE(PrefsManager::MUTE_SOUND());
    EXPECT_FALSE(Audio().Voice(Channel(0).voice())->mute);
    EXPECT_TRUE(Channel(0).isPlaying());
    // The one-shot channel plays over itself at 0.3 of the rate given.
    Sound().PlayGrapSound(clip, 0.5f);
    Sound().PlayGrapSound(clip, 1);
    ASSERT_EQ(Audio().Plays().size(), 2u);
    EXPECT_TRUE(Audio().Plays()[1].oneShot);
    EXPECT_EQ(Audio().Plays()[1].voice, Sound().audioGrap()->voice());
    EXPECT_FLOAT_EQ(Audio().Plays()[0].volume, 0.15f);
    EXPECT_FLOAT_EQ(Audio().Plays()[1].volume, 0.3f);
    EXPECT_TRUE(Sound().audioGrap()->isPlaying());
}

TEST(SoundManagerStoreTest, BothSwitchesAreReadFromTheStoreWhenTheManagerIsMade) {
    Harness harness;
    ASSERT_EQ(SoundManager::existing(), nullptr);
    ASSERT_TRUE(PrefsManager::MUTE_BGM(true));
    ASSERT_TRUE(PrefsManager::MUTE_SOUND(true));
    EXPECT_TRUE(SoundManager::instance()->MUTE_BGM());
    EXPECT_TRUE(SoundManager::instance()->MUTE_SOUND());
    EXPECT_TRUE(SoundManager::instance()->audioList().empty());
}

// Music from a resource folder of its own: two tunes, and of the effects only the hit.
class MusicTest : public ::testing::Test {
protected:
    static std::string MakeResources(const TempDir& dir) {
        namespace fs = std::filesystem;
        const fs::path packaged = fs::path(Harness::PackagedResources()) / "Sound";
        fs::create_directories(dir.Path() / "Sound" / "Bgm");
        for (const char* tune : {"Bgm_A.wav", "Bgm_B.wav"}) {
            fs::copy_file(packaged / "Bgm" / "Bgm_Lobby.wav", dir.Path() / "Sound" / "Bgm" / tune);
        }
        fs::copy_file(packaged / "hit.wav", dir.Path() / "Sound" / "hit.wav");
        return dir.Str();
    }
    NullAudioBackend& Audio() {
        return dynamic_cast<NullAudioBackend&>(engine::AudioSystem::CurrentBackend());
    }
    SoundManager& Sound() { return *SoundManager::instance(); }
    NullAudioBackend::VoiceView Music() { return *Audio().Voice(Sound().audioBgm()->voice()); }
    std::size_t Plays() { return Audio().Plays().size(); }

    TempDir resources;
    Harness harness{HarnessOptions{.resourceRoot = MakeResources(resources)}};
};

TEST_F(MusicTest, TheSameTuneGoesOnAndAnotherOrAStoppedOneStartsAgain) {
    Sound().PlayBgm("A");
    EXPECT_EQ(Sound().bgmName(), "Bgm_A");
    EXPECT_EQ(Music().clip, "Sound/Bgm/Bgm_A");
    EXPECT_FLOAT_EQ(Music().volume, 0.3f);
    EXPECT_TRUE(Music().loop);
    EXPECT_TRUE(Music().playing);
    ASSERT_EQ(Plays(), 1u);

    harness.RunFrames(60);
    Sound().PlayBgm("A");
    EXPECT_EQ(Plays(), 1u);
    Sound().PlayBgm("B");
    EXPECT_EQ(Plays(), 2u);
    EXPECT_EQ(Music().clip, "Sound/Bgm/Bgm_B");
    // The tune is longer than this: it loops.
    harness.RunFrames(60 * 12);
    EXPECT_TRUE(Music().playing);

    Sound().StopBgm();
    EXPECT_FALSE(Music().playing);
    Sound().PlayBgm("B");
    EXPECT_EQ(Plays(), 3u);
    EXPECT_TRUE(Music().playing);
}

TEST_F(MusicTest, AMissingTuneIsLoggedAndTheMusicGoesOn) {
    Sound().PlayBgm("A");
    LogCapture log;
    Sound().PlayBgm("Lost");
    EXPECT_TRUE(log.Contains("> BGM Load Fail : Sound/Bgm/Bgm_Lost"));
    EXPECT_EQ(Sound().bgmName(), "Bgm_Lost");
    EXPECT_EQ(Music().clip, "Sound/Bgm/Bgm_A");
    EXPECT_TRUE(Music().playing);
    EXPECT_EQ(Plays(), 1u);
}

TEST_F(MusicTest, MutedMusicPlaysUnheardAndUnmutingNeverStartsIt) {
    Sound().SetMuteBgm(true);
    EXPECT_TRUE(PrefsManager::MUTE_BGM());
    Sound().SetMuteBgm(false);
    EXPECT_FALSE(PrefsManager::MUTE_BGM());
    EXPECT_FALSE(Sound().audioBgm()->isPlaying());
    EXPECT_EQ(Plays(), 0u);

    Sound().SetMuteBgm(true);
    Sound().PlayBgm("A");
    EXPECT_TRUE(Music().playing);
    EXPECT_TRUE(Music().mute);
    // A failed load still leaves the channel muted as the switch says.
    Sound().SetMuteBgm(false);
    Sound().SetMuteBgm(true);
    Sound().PlayBgm("Lost");
    EXPECT_TRUE(Music().mute);
    Sound().SetMuteBgm(false);
    EXPECT_FALSE(Music().mute);
    // Muting music leaves the effects alone.
    EXPECT_FALSE(Sound().MUTE_SOUND());
}

TEST(SoundClipsTest, AMissingEffectFileIsNamedAndThatEffectIsSilent) {
    TempDir resources;
    const std::string root = [&] {
        namespace fs = std::filesystem;
        fs::create_directories(resources.Path() / "Sound");
        fs::copy_file(fs::path(Harness::PackagedResources()) / "Sound" / "hit.wav",
                      resources.Path() / "Sound" / "hit.wav");
        return resources.Str();
    }();
    Harness harness{HarnessOptions{.resourceRoot = root}};
    LogCapture log;
    SoundManager& sound = *SoundManager::instance();
    EXPECT_TRUE(log.Contains("# sound clip Sound/explode: no file Sound/explode.wav or .ogg in " + root));
    EXPECT_EQ(log.Count("# sound clip "), 11);
    auto& audio = dynamic_cast<NullAudioBackend&>(engine::AudioSystem::CurrentBackend());
    sound.PlaySound(eSound::EXPLODE, 0.6f);
    sound.PlaySound(static_cast<eSound>(40), 1);  // beyond the list
    sound.PlaySound(eSound::HIT, 0.5f);
    ASSERT_EQ(audio.Plays().size(), 1u);
    EXPECT_EQ(audio.Plays()[0].clip, "Sound/hit");
}

TEST(SoundClipsTest, EveryEffectHasAShortClipOfItsOwn) {
    Harness harness;
    const auto& clips = SoundManager::instance()->audioClips;
    ASSERT_GE(clips.size(), 14u);
    EXPECT_FALSE(clips[6]);
    EXPECT_FALSE(clips[7]);
    for (const int id : {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13}) {
        ASSERT_TRUE(clips[static_cast<std::size_t>(id)]) << id;
        EXPECT_GT(clips[static_cast<std::size_t>(id)]->Length(), 0.02) << id;
        EXPECT_LT(clips[static_cast<std::size_t>(id)]->Length(), 2.0) << id;
    }
    const auto music = SoundManager::LoadClip("Sound/Bgm/Bgm_Lobby");
    ASSERT_TRUE(music);
    EXPECT_GE(music->Length(), 8.0);
    EXPECT_LE(music->Length(), 16.0);
}

}  // namespace
