/*
 * Plays clips through SDL_mixer by mapping voice ids to mixer channels. The channel table is
 * indexed by mixer channel number and marks each entry as a voice's own or as lent to a one-shot,
 * while the voice table leads back from an id to its channel and level. Opening a voice reserves a
 * channel that later plays reuse; a one-shot takes an idle one. Stopping, level changes and
 * playing checks scan the channel table, so they reach a voice's one-shots too.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kFrequency = 44100;
constexpr int kBufferFrames = 1024;
constexpr int kChannelsAtStart = 16;
constexpr int kChannelsPerGrowth = 8;
// Sound libraries (ALSA among them) print their own lines while they look for a device; the
// outcome is said once, in our log, so their stderr is set aside meanwhile.
class QuietStderr {
public:
    // The redirect holds for the whole process, not just this thread. Without a saved copy it is
    // skipped, since it could not be undone; after dup2 the extra descriptor is no longer needed.
    QuietStderr() : m_saved(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY);
        if (m_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (m_saved < 0) return;
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int m_saved;
};

// Empty when the device opened, else why not.
std::string OpenDevice() {
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        // Copied before the subsystem shuts down, because later SDL calls may replace the error
        // text.
        std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return why.empty() ? "no device" : why;
    }
    return {};
}

}  // namespace

void SdlAudioBackend::ChunkFree::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Create() {
    if (const std::string why = OpenDevice(); !why.empty()) {
        Log::Warning("# no audio device (", why, "): sound plays silently");
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    // Sized by the count the mixer reports, not the count asked for, so every index is a real
    // channel.
    backend->m_channels.resize(static_cast<std::size_t>(Mix_AllocateChannels(kChannelsAtStart)));
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    m_chunks.clear();  // before the device closes
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Finished one-shots are not reported back; their channels are found idle here, and the entry is
// reset so the old voice's mark does not stick to the next sound. With 16 channels taken it asks
// for 24 and returns 16, the first new index. If the mixer does not grow, the result is -1.
int SdlAudioBackend::FreeChannel() {
    for (std::size_t c = 0; c < m_channels.size(); ++c) {
        if (m_channels[c].own == 0 && Mix_Playing(static_cast<int>(c)) == 0) {
            m_channels[c] = Channel{};
            return static_cast<int>(c);
        }
    }
    const int first = static_cast<int>(m_channels.size());
    m_channels.resize(static_cast<std::size_t>(Mix_AllocateChannels(first + kChannelsPerGrowth)));
    return first < static_cast<int>(m_channels.size()) ? first : -1;
}

VoiceId SdlAudioBackend::OpenVoice() {
    const int channel = FreeChannel();
    if (channel < 0) return 0;
    // Ids count up from 1, which leaves 0 to mean both "no voice" and "free channel".
    const VoiceId voice = m_nextVoice++;
    m_channels[static_cast<std::size_t>(channel)].own = voice;
    m_voices.emplace(voice, Voice{.channel = channel});
    return voice;
}

void SdlAudioBackend::CloseVoice(VoiceId voice) {
    // Must come before the entry is cleared, as Stop finds the voice's own channel by that mark.
    // One-shots still sounding are cut as well.
    Stop(voice);
    const auto found = m_voices.find(voice);
    if (found == m_voices.end()) return;
    m_channels[static_cast<std::size_t>(found->second.channel)].own = 0;
    m_voices.erase(found);
}

// Clips with the same path share one chunk. The cache keeps ownership, so callers must not free
// the result.
Mix_Chunk* SdlAudioBackend::ChunkOf(const AudioClip& clip) {
    if (clip.Path().empty()) return nullptr;
    const auto known = m_chunks.find(clip.Path());
    if (known != m_chunks.end()) return known->second.get();
    SDL_RWops* file = SDL_RWFromFile(clip.Path().c_str(), "rb");
    // The 1 hands the file to the mixer, which closes it whether or not loading succeeds.
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 1) : nullptr;
    // A file that cannot be read is said once; it stays silent for the rest of the run.
    if (!chunk)
        Log::Warning("# sound clip ", clip.Name(), ": cannot play ", clip.Path(), " (", SDL_GetError(), ")");
    // A failed load is stored as null, and the lookup above then returns it without trying the
    // file again.
    m_chunks[clip.Path()].reset(chunk);
    return chunk;
}

void SdlAudioBackend::ApplyVolume(int channel, const Voice& voice, float scale) const {
    // Clamped after scaling: volume 0.5 at scale 0.5 gives 0.25, or 32 of 128, while 0.8 at scale
    // 2 stops at 128.
    const float level = voice.mute ? 0.0f : std::clamp(voice.volume * scale, 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, bool loop) {
    const auto found = m_voices.find(voice);
    if (found == m_voices.end() || !clip) return;
    Mix_Chunk* chunk = ChunkOf(*clip);
    const int channel = found->second.channel;
    // Halted before the chunk is checked, so an unreadable clip still ends the previous sound. A
    // null clip returned earlier and leaves that sound running.
    Mix_HaltChannel(channel);
    if (!chunk) return;
    ApplyVolume(channel, found->second, 1);
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void SdlAudioBackend::PlayOneShot(VoiceId voice, std::shared_ptr<const AudioClip> clip, float scale) {
    const auto found = m_voices.find(voice);
    if (found == m_voices.end() || !clip) return;
    Mix_Chunk* chunk = ChunkOf(*clip);
    if (!chunk) return;
    // Asked for only once the chunk is known, so a silent clip takes no channel. The voice's own
    // channel is never picked, which lets one-shots overlap its clip.
    const int channel = FreeChannel();
    if (channel < 0) return;
    m_channels[static_cast<std::size_t>(channel)] = Channel{.oneShotOf = voice, .scale = scale};
    ApplyVolume(channel, found->second, scale);
    Mix_PlayChannel(channel, chunk, 0);
}

void SdlAudioBackend::Stop(VoiceId voice) {
    for (std::size_t c = 0; c < m_channels.size(); ++c) {
        if (m_channels[c].Of(voice)) Mix_HaltChannel(static_cast<int>(c));
    }
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
    for (std::size_t c = 0; c < m_channels.size(); ++c) {
        if (m_channels[c].Of(voice) && Mix_Playing(static_cast<int>(c)) != 0) return true;
    }
    return false;
}

void SdlAudioBackend::SetLevel(VoiceId voice, float volume, bool mute) {
    const auto found = m_voices.find(voice);
    if (found == m_voices.end()) return;
    found->second.volume = volume;
    found->second.mute = mute;
    for (std::size_t c = 0; c < m_channels.size(); ++c) {
        const Channel& channel = m_channels[c];
        // The voice's own clip plays at scale 1, while a one-shot keeps the scale it started with.
        // An idle channel may still carry the mark; its level is set again before the next sound.
        if (channel.own == voice) ApplyVolume(static_cast<int>(c), found->second, 1);
        if (channel.oneShotOf == voice) ApplyVolume(static_cast<int>(c), found->second, channel.scale);
    }
}

}  // namespace engine
