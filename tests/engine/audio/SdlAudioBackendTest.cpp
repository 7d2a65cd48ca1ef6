// The SDL_mixer backend on SDL's "dummy" device, which mixes like a sound card but plays nowhere.
// Only what holds at once is checked: when a clip ends depends on the device's thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Sets an environment variable for the test's length.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() { m_old.empty() ? unsetenv(m_name) : setenv(m_name, m_old.c_str(), 1); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::string m_old;
};

std::string Packaged(const char* relative) {
    const char* env = std::getenv("CRUMBALA_RESOURCES");
    return std::string(env && *env ? env : "resources") + "/" + relative;
}

TEST(SdlAudioBackendTest, WithoutADeviceThereIsNoBackendAndOneLine) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "no-such-device");
    LogCapture log;
    EXPECT_FALSE(SdlAudioBackend::Create());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("# no audio device"));
}

TEST(SdlAudioBackendTest, VoicesPlayStopAndTakeMoreChannelsWhenAllAreBusy) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto backend = SdlAudioBackend::Create();
    if (!backend) GTEST_SKIP() << "SDL has no dummy audio device here";
    const auto music = AudioClip::Load(Packaged("Sound/Bgm/Bgm_Lobby.wav"), "Sound/Bgm/Bgm_Lobby");
    ASSERT_TRUE(music);

    // More looping voices than the mixer starts with, each with a one-shot over it.
    std::vector<VoiceId> voices;
    for (int i = 0; i < 24; ++i) {
        const VoiceId voice = backend->OpenVoice();
        ASSERT_NE(voice, 0);
        backend->SetLevel(voice, 0.5f, i % 2 == 0);
        backend->Play(voice, music, true);
        backend->PlayOneShot(voice, music, 0.5f);
        voices.push_back(voice);
    }
    for (const VoiceId voice : voices) EXPECT_TRUE(backend->IsPlaying(voice));
    backend->Stop(voices[3]);
    EXPECT_FALSE(backend->IsPlaying(voices[3]));
    EXPECT_TRUE(backend->IsPlaying(voices[4]));
    backend->CloseVoice(voices[4]);
    EXPECT_FALSE(backend->IsPlaying(voices[4]));
    EXPECT_TRUE(backend->IsPlaying(voices[5]));
}

TEST(SdlAudioBackendTest, AClipWhoseSamplesCannotBeReadIsNamedOnceAndStaysSilent) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto backend = SdlAudioBackend::Create();
    if (!backend) GTEST_SKIP() << "SDL has no dummy audio device here";
    TempDir dir;
    const std::string path = dir.Str() + "/gone.wav";
    std::filesystem::copy_file(Packaged("Sound/hit.wav"), path);
    const auto clip = AudioClip::Load(path, "Sound/gone");
    ASSERT_TRUE(clip);
    std::filesystem::remove(path);  // read at the first play, which finds it gone

    LogCapture log;
    const VoiceId voice = backend->OpenVoice();
    backend->Play(voice, clip, false);
    backend->PlayOneShot(voice, clip, 1);
    EXPECT_FALSE(backend->IsPlaying(voice));
    EXPECT_EQ(log.Count(path), 1);
    // A clip made without a file is silence.
    backend->Play(voice, AudioClip::Create("Sound/quiet", 22050, 1, 22050), true);
    EXPECT_FALSE(backend->IsPlaying(voice));
}

}  // namespace
