/*
 * Plays a clip and one-shots on a backend voice that is opened lazily. Play and PlayOneShot go
 * through EnsureVoice, which may open a voice; the other calls use VoiceBackend and do nothing
 * without one. A voice counts only while the current backend has the serial it was opened under,
 * so a voice id is not used on another backend.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSource::AudioSource() {
    SetTicking(false);
}

// m_voice keeps its default of 0, so the copy opens its own voice and cannot close the original's.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf(other),
      m_clip(other.m_clip),
      m_volume(other.m_volume),
      m_loop(other.m_loop),
      m_mute(other.m_mute) {
    SetTicking(false);
}

AudioSource::~AudioSource() {
    ReleaseVoice();
}

AudioBackend* AudioSource::VoiceBackend() const {
    if (m_voice == 0) return nullptr;
    AudioBackend& backend = AudioSystem::CurrentBackend();
    return backend.Serial() == m_backendSerial ? &backend : nullptr;
}

AudioBackend* AudioSource::EnsureVoice() {
    if (AudioBackend* backend = VoiceBackend()) return backend;
    AudioBackend& backend = AudioSystem::CurrentBackend();
    // Also reached when the backend has changed; the old id is simply overwritten.
    m_voice = backend.OpenVoice();
    m_backendSerial = backend.Serial();
    if (m_voice == 0) return nullptr;
    // Volume and mute set before there was a voice were only stored, so a new voice must be given
    // them now.
    backend.SetLevel(m_voice, m_volume, m_mute);
    return &backend;
}

void AudioSource::ReleaseVoice() {
    if (AudioBackend* backend = VoiceBackend()) backend->CloseVoice(m_voice);
    // Clearing the id makes a second release harmless: the destructor may run after OnDestroy has
    // already given the voice back.
    m_voice = 0;
}

VoiceId AudioSource::voice() const {
    return VoiceBackend() ? m_voice : 0;
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (AudioBackend* backend = VoiceBackend()) backend->SetLevel(m_voice, m_volume, m_mute);
}

void AudioSource::SetMute(bool mute) {
    m_mute = mute;
    if (AudioBackend* backend = VoiceBackend()) backend->SetLevel(m_voice, m_volume, m_mute);
}

bool AudioSource::isPlaying() const {
    const AudioBackend* backend = VoiceBackend();
    return backend && backend->IsPlaying(m_voice);
}

void AudioSource::Play() {
    if (!m_clip || !IsActiveAndEnabled()) return;
    if (AudioBackend* backend = EnsureVoice()) backend->Play(m_voice, m_clip, m_loop);
}

void AudioSource::Stop() {
    if (AudioBackend* backend = VoiceBackend()) backend->Stop(m_voice);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    // A negative scale becomes 0, while one above 1 is passed on unchanged.
    if (AudioBackend* backend = EnsureVoice())
        backend->PlayOneShot(m_voice, std::move(clip), std::max(volumeScale, 0.0f));
}

void AudioSource::OnDisable() {
    // The voice stays open, so a later Play can use it again.
    Stop();
}

void AudioSource::OnDestroy() {
    ReleaseVoice();
}

}  // namespace engine
