#pragma once
// Audio without a device: nothing is heard, but every clip counts as playing for its length in
// real time (the engine's unscaled clock, which in fixed-frame runs advances by the frame length),
// as a sound card would play it while the game is paused or slowed. Headless runs and tests thus
// see the same channel use as a window run, and read back what each voice plays.
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    /// Seconds of real time; the default reads the current engine's real time (0 without one).
    explicit NullAudioBackend(std::function<double()> clock = {});

    VoiceId OpenVoice() override;
    void CloseVoice(VoiceId voice) override;
    void Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, bool loop) override;
    void PlayOneShot(VoiceId voice, std::shared_ptr<const AudioClip> clip, float scale) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetLevel(VoiceId voice, float volume, bool mute) override;

    /// What a voice holds now: its last clip (kept after it ends), level and whether it sounds.
    struct VoiceView {
        std::string clip;
        float volume = 1;
        bool mute = false;
        bool loop = false;
        bool playing = false;
    };
    std::optional<VoiceView> Voice(VoiceId voice) const;
    int VoiceCount() const { return static_cast<int>(m_voices.size()); }

    /// Every start of a clip, in order (the latest few hundred).
    struct PlayRecord {
        VoiceId voice;
        std::string clip;
        /// The voice's volume, times the scale of a one-shot.
        float volume;
        bool loop;
        bool oneShot;
        bool muted;
        double time;
    };
    const std::vector<PlayRecord>& Plays() const { return m_plays; }
    void ClearPlays() { m_plays.clear(); }

private:
    struct Sound {
        std::shared_ptr<const AudioClip> clip;
        double start = 0;
        bool loop = false;
        bool Sounding(double now) const;
    };
    struct VoiceState {
        float volume = 1;
        bool mute = false;
        Sound main;
        bool mainOn = false;
        std::vector<Sound> oneShots;
    };

    double Now() const;
    VoiceState* Find(VoiceId voice);
    const VoiceState* Find(VoiceId voice) const;
    void Record(VoiceId voice, const VoiceState& state, const Sound& sound, float scale, bool oneShot);

    std::function<double()> m_clock;
    std::unordered_map<VoiceId, VoiceState> m_voices;
    VoiceId m_nextVoice = 1;
    std::vector<PlayRecord> m_plays;
};

}  // namespace engine
