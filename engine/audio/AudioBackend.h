#pragma once
// Where sound goes: a set of voices, each playing one clip (looping or not) plus any number of
// one-shots over it, at the voice's volume unless muted. Audio sources each own one voice.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

using VoiceId = int;

class AudioBackend {
public:
    AudioBackend();
    virtual ~AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    /// Different for every backend made in the process, so a voice of a gone backend is known.
    int Serial() const { return m_serial; }

    virtual VoiceId OpenVoice() = 0;
    /// Stops what the voice plays and gives it back.
    virtual void CloseVoice(VoiceId voice) = 0;
    /// The clip from its start, replacing the voice's own clip; one-shots go on.
    virtual void Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, bool loop) = 0;
    /// The clip once over whatever the voice plays, at the voice's volume times `scale`.
    virtual void PlayOneShot(VoiceId voice, std::shared_ptr<const AudioClip> clip, float scale) = 0;
    /// Silences the voice's clip and its one-shots.
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    /// Applies at once, to what is sounding too; a muted voice plays on, unheard.
    virtual void SetLevel(VoiceId voice, float volume, bool mute) = 0;

private:
    int m_serial;
};

}  // namespace engine
