/*
 * Simulates playback by bookkeeping alone. Each voice stores its clips with their start times, and
 * whether something sounds is worked out from the clock when asked, so nothing has to be updated
 * as time passes. Play and PlayOneShot also append to a bounded log. Calls for an unknown voice do
 * nothing or report that nothing plays.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Only the latest plays matter to anyone reading them back; a long run must not grow without end.
constexpr std::size_t kKeptPlays = 256;
}  // namespace

NullAudioBackend::NullAudioBackend(std::function<double()> clock) : m_clock(std::move(clock)) {}

// A clip of 2 seconds started at 10 sounds at 11.9 but no longer at 12. One without length does
// not sound even when looped.
bool NullAudioBackend::Sound::Sounding(double now) const {
    if (!clip || clip->Length() <= 0) return false;
    return loop || now < start + clip->Length();
}

// A clock passed in wins; otherwise the engine must be checked for before its time is read.
double NullAudioBackend::Now() const {
    if (m_clock) return m_clock();
    return Engine::HasCurrent() ? Time::RealTime() : 0.0;
}

NullAudioBackend::VoiceState* NullAudioBackend::Find(VoiceId voice) {
    const auto found = m_voices.find(voice);
    return found == m_voices.end() ? nullptr : &found->second;
}

const NullAudioBackend::VoiceState* NullAudioBackend::Find(VoiceId voice) const {
    const auto found = m_voices.find(voice);
    return found == m_voices.end() ? nullptr : &found->second;
}

VoiceId NullAudioBackend::OpenVoice() {
    // Ids count up from 1 and are not reused after a close, which leaves 0 free to mean no voice.
    const VoiceId voice = m_nextVoice++;
    m_voices.emplace(voice, VoiceState{});
    return voice;
}

void NullAudioBackend::CloseVoice(VoiceId voice) {
    m_voices.erase(voice);
}

void NullAudioBackend::Record(VoiceId voice, const VoiceState& state, const Sound& sound, float scale,
                              bool oneShot) {
    // At 256 records the oldest 128 go at once, so the costly shift to the front happens once per
    // 128 plays rather than on each one.
    if (m_plays.size() >= kKeptPlays) m_plays.erase(m_plays.begin(), m_plays.begin() + kKeptPlays / 2);
    // Volume and mute are copied as they are at the start; a later SetLevel does not alter the
    // record.
    m_plays.push_back(
        {voice, sound.clip->Name(), state.volume * scale, sound.loop, oneShot, state.mute, sound.start});
}

void NullAudioBackend::Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, bool loop) {
    VoiceState* state = Find(voice);
    // The null test also protects Record, which reads the clip's name.
    if (!state || !clip) return;
    state->main = Sound{std::move(clip), Now(), loop};
    state->mainOn = true;
    // Recorded from the stored sound, since the clip parameter has been moved from by now.
    Record(voice, *state, state->main, 1, false);
}

void NullAudioBackend::PlayOneShot(VoiceId voice, std::shared_ptr<const AudioClip> clip, float scale) {
    VoiceState* state = Find(voice);
    if (!state || !clip) return;
    const double now = Now();
    // Finished one-shots are cleared out here, so a voice that is never stopped does not pile them
    // up.
    std::erase_if(state->oneShots, [now](const Sound& s) { return !s.Sounding(now); });
    state->oneShots.push_back(Sound{std::move(clip), now, false});
    Record(voice, *state, state->oneShots.back(), scale, true);
}

void NullAudioBackend::Stop(VoiceId voice) {
    VoiceState* state = Find(voice);
    if (!state) return;
    // Only the flag is dropped; the clip stays for Voice to name.
    state->mainOn = false;
    state->oneShots.clear();
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    const VoiceState* state = Find(voice);
    if (!state) return false;
    const double now = Now();
    // The flag is needed beside the time test, because a looping clip would otherwise count as
    // sounding after Stop.
    if (state->mainOn && state->main.Sounding(now)) return true;
    return std::any_of(state->oneShots.begin(), state->oneShots.end(),
                       [now](const Sound& s) { return s.Sounding(now); });
}

void NullAudioBackend::SetLevel(VoiceId voice, float volume, bool mute) {
    if (VoiceState* state = Find(voice)) {
        state->volume = volume;
        state->mute = mute;
    }
}

std::optional<NullAudioBackend::VoiceView> NullAudioBackend::Voice(VoiceId voice) const {
    const VoiceState* state = Find(voice);
    if (!state) return std::nullopt;
    return VoiceView{
        .clip = state->main.clip ? state->main.clip->Name() : std::string(),
        .volume = state->volume,
        .mute = state->mute,
        .loop = state->main.loop,
        .playing = IsPlaying(voice),
    };
}

}  // namespace engine
