/*
 * Drives AudioSource components against a backend that keeps voices and plays as data, so what a
 * source asked for can be read back. A test changes the source, runs frames of fixed length and
 * then compares isPlaying() with the backend's voice or its list of plays. Clip lengths thereby
 * become frame counts, and the checks sit a frame to either side of an end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Frames of 1/60 s: the silent backend counts a clip as playing for its length in real time.
class AudioSourceTest : public ::testing::Test {
protected:
    // The cast is unchecked and holds because `audio` is built with a NullAudioBackend; change the
    // two together.
    NullAudioBackend& Backend() { return static_cast<NullAudioBackend&>(audio.Backend()); }
    AudioSource* MakeSource(const char* name = "Speaker") {
        return CreateObject(name)->AddComponent<AudioSource>();
    }

    // Declared before the engine, so it is built first and destroyed last: it still exists while
    // the engine is torn down.
    AudioSystem audio{std::make_unique<NullAudioBackend>()};
    Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60.0}};
    // Half a second: 30 frames.
    std::shared_ptr<const AudioClip> half = AudioClip::Create("Sound/half", 22050, 1, 11025);
    // 2205 of 22050 samples a second: 0.1 s, or 6 frames.
    std::shared_ptr<const AudioClip> tenth = AudioClip::Create("Sound/tenth", 22050, 1, 2205);
};

// The clip ends at frame 30, so 29 and 31 are checked and rounding at the exact end does not
// matter. In the second part 20 + 29 = 49 frames pass, which is beyond 30 unless the second Play
// starts over.
TEST_F(AudioSourceTest, AClipPlaysForItsLengthInRealTimeEvenWhileTheGameIsPaused) {
    AudioSource* source = MakeSource();
    source->SetClip(half);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Time::SetTimeScale(0);  // paused: game time stands, the sound goes on
    engine.RunFrames(29);
    EXPECT_TRUE(source->isPlaying());
    engine.RunFrames(2);
    EXPECT_FALSE(source->isPlaying());
    // It keeps its clip when it ends, and plays it again from the start.
    EXPECT_EQ(Backend().Voice(source->voice())->clip, "Sound/half");
    source->Play();
    engine.RunFrames(20);
    source->Play();  // restarts: 29 frames from here it still plays
    engine.RunFrames(29);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopsPlayUntilStoppedAndMutingSilencesWithoutStopping) {
    AudioSource* source = MakeSource();
    source->SetClip(tenth);
    source->SetLoop(true);
    source->SetVolume(0.4f);
    source->Play();
    source->SetMute(true);
    engine.RunFrames(120);
    EXPECT_TRUE(source->isPlaying());
    // A copy of the voice's state at this moment; later changes need a new look, as the check
    // after unmuting does.
    auto voice = *Backend().Voice(source->voice());
    EXPECT_TRUE(voice.mute);
    EXPECT_TRUE(voice.loop);
    EXPECT_FLOAT_EQ(voice.volume, 0.4f);
    source->SetMute(false);
    EXPECT_FALSE(Backend().Voice(source->voice())->mute);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // Volumes stay between 0 and 1.
    source->SetVolume(3);
    EXPECT_FLOAT_EQ(source->volume(), 1);
}

// A one-shot's volume is the source's times its own: 0.5 * 0.6 = 0.3, and 0.5 when none is given.
// The long one ends at frame 30 and the short one, begun at 20, at 26, so at 29 the long one alone
// keeps the source playing.
TEST_F(AudioSourceTest, OneShotsOverlapTheClipAndEachOther) {
    AudioSource* source = MakeSource();
    source->SetVolume(0.5f);
    source->PlayOneShot(half, 0.6f);
    engine.RunFrames(20);
    source->PlayOneShot(tenth);
    ASSERT_EQ(Backend().Plays().size(), 2u);
    EXPECT_TRUE(Backend().Plays()[0].oneShot);
    EXPECT_FLOAT_EQ(Backend().Plays()[0].volume, 0.3f);
    EXPECT_FLOAT_EQ(Backend().Plays()[1].volume, 0.5f);
    // The source's own clip stays unset; it plays while any one-shot does.
    EXPECT_EQ(Backend().Voice(source->voice())->clip, "");
    engine.RunFrames(9);
    EXPECT_TRUE(source->isPlaying());
    engine.RunFrames(2);
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot(half);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

// A looping clip of length zero must not count as playing, or it would never end. Later the
// component is enabled again but its object is inactive, which is enough by itself to refuse a
// one-shot.
TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrWhileInactiveAndDisablingStops) {
    AudioSource* source = MakeSource();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->SetClip(AudioClip::Create("Sound/empty", 22050, 1, 0));
    source->SetLoop(true);
    source->Play();
    EXPECT_FALSE(source->isPlaying());

    source->SetClip(half);
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->SetEnabled(true);
    source->GetObject()->SetActive(false);
    source->PlayOneShot(half);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, EachSourceHasItsOwnVoiceAndGivesItBackWhenDestroyed) {
    AudioSource* a = MakeSource("A");
    a->SetClip(half);
    a->SetLoop(true);
    a->Play();
    SceneObject* copy = engine.Copy(*a->GetObject(), nullptr);
    AudioSource* b = copy->GetComponent<AudioSource>();
    EXPECT_EQ(b->clip(), half);
    EXPECT_TRUE(b->loop());
    EXPECT_FALSE(b->isPlaying());  // a copy does not take over what the original plays
    b->Play();
    EXPECT_NE(a->voice(), b->voice());
    EXPECT_EQ(Backend().VoiceCount(), 2);
    // Destruction waits for the frame end, so the voice count drops after the next frame and not
    // here.
    Destroy(a->GetObject());
    engine.RunFrame();
    EXPECT_EQ(Backend().VoiceCount(), 1);
    EXPECT_TRUE(b->isPlaying());
}

}  // namespace
