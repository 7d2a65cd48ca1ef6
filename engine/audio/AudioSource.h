#pragma once
// A component that plays sound: one clip at a volume (0 to 1), looping or not, muted or not, plus
// one-shots over it. It plays on a voice of the current audio system, taken at its first play and
// given back when it ends; disabling it stops it.
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public ComponentOf<AudioSource> {
public:
    AudioSource();
    /// A copy has the settings and clip, not the voice or what it plays.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& clip() const { return m_clip; }
    /// Played from the next Play on.
    void SetClip(std::shared_ptr<const AudioClip> clip) { m_clip = std::move(clip); }
    float volume() const { return m_volume; }
    void SetVolume(float volume);
    /// Applies from the next Play on.
    bool loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    /// A muted source plays on unheard; unmuting lets what still plays be heard.
    bool mute() const { return m_mute; }
    void SetMute(bool mute);
    bool isPlaying() const;
    /// The backend voice it plays on; 0 before its first play.
    VoiceId voice() const;

    /// The clip from its start; without a clip, or while inactive, nothing is heard.
    void Play();
    /// Stops the clip and the one-shots.
    void Stop();
    /// The clip once over what plays, at volume() × volumeScale.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

private:
    void OnDisable() override;
    void OnDestroy() override;
    /// The backend its voice belongs to, null when it has none (or that backend has gone).
    AudioBackend* VoiceBackend() const;
    AudioBackend* EnsureVoice();
    void ReleaseVoice();

    std::shared_ptr<const AudioClip> m_clip;
    float m_volume = 1;
    bool m_loop = false;
    bool m_mute = false;
    VoiceId m_voice = 0;
    int m_backendSerial = 0;
};

}  // namespace engine
