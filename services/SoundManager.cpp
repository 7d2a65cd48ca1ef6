/*
 * Plays effects, one-shot clips and music through audio sources added to this component's object.
 * Awake has to run first: it reads the stored mute switches, creates the music and one-shot
 * sources and loads the effect clips. PlaySound looks for an idle channel that last held the
 * effect, and otherwise takes one from GetChannel and sets it up anew. Music goes through PlayBgm,
 * which skips a track that is already running, to PlayBGM, which loads the file and starts it.
 */
#include "services/SoundManager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/Log.h"
#include "persistence/PrefsManager.h"
#include "platform/Resources.h"

using engine::AudioClip;
using engine::AudioSource;

namespace {

constexpr float kBgmVolume = 0.3f;
// Scales the rate given to PlayGrapSound: a rate of 0.5 plays at 0.15.
constexpr float kGrapRate = 0.3f;

// The file each effect is in, under Sound/; values without an effect have none.
constexpr std::array<std::pair<eSound, const char*>, 12> kClipFiles{{
    {eSound::UI_CLICK, "ui_click"},
    {eSound::UI_SUCCESS, "ui_success"},
    {eSound::UI_CONTINUE, "ui_continue"},
    {eSound::UI_READY, "ui_ready"},
    {eSound::UI_START, "ui_start"},
    {eSound::UI_MULTI_RESULT, "ui_multi_result"},
    {eSound::QUEST_SUCCESS, "quest_success"},
    {eSound::QUEST_FAIL, "quest_fail"},
    {eSound::ACQUIRE, "acquire"},
    {eSound::DEAD, "dead"},
    {eSound::HIT, "hit"},
    {eSound::EXPLODE, "explode"},
}};

// Clips needed by index: the highest eSound value with a file, plus one.
constexpr std::size_t kClipCount = [] {
    std::size_t count = 0;
    // The maximum is taken, not the number of entries, since eSound values may have gaps: a
    // highest value of 20 would need 21 places.
    for (const auto& entry : kClipFiles) count = std::max(count, static_cast<std::size_t>(entry.first) + 1);
    return count;
}();

}  // namespace

std::shared_ptr<const AudioClip> SoundManager::LoadClip(const std::string& name, bool logMissing) {
    for (const char* extension : {".wav", ".ogg"}) {
        // The first file found decides, so a .wav hides an .ogg of the same name.
        if (const auto path = platform::Resources::PathOf(name + extension))
            return AudioClip::Load(*path, name);
    }
    if (logMissing) {
        engine::Log::Warning("# sound clip ", name, ": no file ", name, ".wav or .ogg in ",
                             platform::Resources::Root());
    }
    return nullptr;
}

std::vector<std::shared_ptr<const AudioClip>> SoundManager::LoadAudioClips() {
    // Every place starts as null, and those without a file stay so.
    std::vector<std::shared_ptr<const AudioClip>> clips(kClipCount);
    for (const auto& [id, file] : kClipFiles)
        clips[static_cast<std::size_t>(id)] = LoadClip(std::string("Sound/") + file);
    return clips;
}

void SoundManager::Awake() {
    SingletonComponent::Awake();
    m_bMuteBgm = PrefsManager::MUTE_BGM();
    m_bMuteSound = PrefsManager::MUTE_SOUND();
    // Music loops and waits to be asked; the one-shot channel plays clips over each other.
    m_audioBgm = engine::Ref<AudioSource>(GetObject()->AddComponent<AudioSource>());
    m_audioBgm->SetLoop(true);
    m_audioGrap = engine::Ref<AudioSource>(GetObject()->AddComponent<AudioSource>());
    // A list filled beforehand is kept.
    if (audioClips.empty()) audioClips = LoadAudioClips();
}

void SoundManager::PlaySound(eSound eID, float fVolume) {
    PlaySound(eID, fVolume, false);
}

void SoundManager::PlaySoundLoop(eSound eID, float fVolume) {
    PlaySound(eID, fVolume, true);
}

void SoundManager::PlaySound(eSound eID, float fVolume, bool bLoop) {
    if (m_bMuteSound) return;
    // A channel that last played this effect keeps its clip and loop flag.
    for (cAudio& channel : m_AudioList) {
        if (channel.eId == eID && channel.sr && !channel.sr->isPlaying()) {
            channel.sr->SetVolume(fVolume);
            channel.sr->Play();
            return;
        }
    }
    // This reference points into m_AudioList and holds only until the next GetChannel call, which
    // may grow the vector and move its elements.
    cAudio& channel = GetChannel(eID);
    const auto index = static_cast<std::size_t>(eID);
    channel.sr->SetLoop(bLoop);
    channel.sr->SetVolume(fVolume);
    // An id beyond the table gets a null clip, which also replaces the clip of the channel's
    // former effect.
    channel.sr->SetClip(index < audioClips.size() ? audioClips[index] : nullptr);
    channel.sr->Play();
}

SoundManager::cAudio& SoundManager::GetChannel(eSound eID) {
    const int count = static_cast<int>(m_AudioList.size());
    // Below ten channels a new one is added even if others are idle, so each effect tends to keep
    // its own clip.
    if (count >= MAX_SOUNDSOURCE) {
        for (int i = 0; i < count; ++i) {
            // With ten channels and m_nSearchPtr at 8 the order is 8, 9, 0 up to 7. If 9 is the
            // first idle one, it is taken and the next search starts at 0.
            const int index = (i + m_nSearchPtr) % count;
            cAudio& channel = m_AudioList[static_cast<std::size_t>(index)];
            if (channel.sr && !channel.sr->isPlaying()) {
                m_nSearchPtr = (index + 1) % count;
                channel.eId = eID;
                return channel;
            }
        }
    }
    // Also reached when all ten are busy: the limit starts the reuse but does not cap the list, so
    // no effect is dropped or cut off.
    m_AudioList.push_back({eID, engine::Ref<AudioSource>(GetObject()->AddComponent<AudioSource>())});
    return m_AudioList.back();
}

void SoundManager::StopSound(eSound eID) {
    for (cAudio& channel : m_AudioList) {
        // Several channels may be playing the same effect, so the loop does not end at the first
        // match. The id stays, which lets PlaySound reuse the channel.
        if (channel.eId == eID && channel.sr) channel.sr->Stop();
    }
}

void SoundManager::PlayGrapSound(std::shared_ptr<const AudioClip> clip, float fRate) {
    if (m_bMuteSound || !m_audioGrap) return;
    m_audioGrap->PlayOneShot(std::move(clip), fRate * kGrapRate);
}

void SoundManager::PlayBgm(const std::string& strName) {
    const std::string file = "Bgm_" + strName;
    if (!m_audioBgm) return;
    // Asking for the running track again does not restart it; after StopBgm the same name starts
    // it afresh.
    if (!m_audioBgm->isPlaying() || m_szBgmName != file) PlayBGM(file, kBgmVolume);
}

void SoundManager::PlayBGM(const std::string& szFileName, float fVolume) {
    m_szBgmName = szFileName;
    const std::string path = "Sound/Bgm/" + szFileName;
    // The clip is loaded before the old one is stopped, so a missing file leaves the current music
    // playing.
    if (std::shared_ptr<const AudioClip> clip = LoadClip(path, false)) {
        m_audioBgm->Stop();
        m_audioBgm->SetVolume(fVolume);
        m_audioBgm->SetLoop(true);
        m_audioBgm->SetClip(std::move(clip));
        m_audioBgm->Play();
    } else {
        engine::Log::Warning("> BGM Load Fail : ", path);
    }
    // Awake only reads the stored switch; here it reaches the source, so music started while muted
    // stays silent.
    m_audioBgm->SetMute(m_bMuteBgm);
}

void SoundManager::StopBgm() {
    if (m_audioBgm) m_audioBgm->Stop();
}

void SoundManager::SetMuteBgm(bool bMute) {
    m_bMuteBgm = bMute;
    (void)PrefsManager::MUTE_BGM(bMute);
    if (m_audioBgm) m_audioBgm->SetMute(bMute);
}

void SoundManager::SetMuteSound(bool bMute) {
    m_bMuteSound = bMute;
    (void)PrefsManager::MUTE_SOUND(bMute);
    // PlaySound returns early while muted, so channels are added only with the switch off and none
    // can miss this loop.
    for (cAudio& channel : m_AudioList) {
        if (channel.sr) channel.sr->SetMute(bMute);
    }
}
