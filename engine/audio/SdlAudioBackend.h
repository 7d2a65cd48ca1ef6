#pragma once
// The sound card through SDL_mixer: each voice owns one mixer channel for its clip, one-shots
// borrow idle channels, and the channel count grows when every channel is taken. Clips are read
// whole on their first play (effects and a short music loop) and kept for the run.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    /// Opens the default audio device; null with one log line when there is none.
    static std::unique_ptr<SdlAudioBackend> Create();
    ~SdlAudioBackend() override;

    VoiceId OpenVoice() override;
    void CloseVoice(VoiceId voice) override;
    void Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, bool loop) override;
    void PlayOneShot(VoiceId voice, std::shared_ptr<const AudioClip> clip, float scale) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetLevel(VoiceId voice, float volume, bool mute) override;

private:
    SdlAudioBackend() = default;
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct Voice {
        int channel = -1;
        float volume = 1;
        bool mute = false;
    };
    // Who a mixer channel belongs to: a voice's own, or a one-shot of a voice (0: free).
    struct Channel {
        VoiceId own = 0;
        VoiceId oneShotOf = 0;
        float scale = 1;
        bool Of(VoiceId voice) const { return own == voice || oneShotOf == voice; }
    };

    /// A channel no voice owns and nothing sounds on; the mixer grows when there is none.
    int FreeChannel();
    void ApplyVolume(int channel, const Voice& voice, float scale) const;
    Mix_Chunk* ChunkOf(const AudioClip& clip);

    std::unordered_map<VoiceId, Voice> m_voices;
    std::vector<Channel> m_channels;
    std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> m_chunks;
    VoiceId m_nextVoice = 1;
};

}  // namespace engine
