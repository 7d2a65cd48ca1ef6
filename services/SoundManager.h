#pragma once
// Sound effects by id and the background music. Effects play on a growing set of channels that
// are reused when idle (a channel that last held the same effect first, then from ten channels on
// any idle one in circular order); music is one looping channel. Both mute switches are stored.
#include <memory>
#include <string>
#include <vector>

#include "base/SingletonComponent.h"
#include "base/eSound.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"

class SoundManager : public SingletonComponent<SoundManager> {
public:
    /// One effect channel: the effect it was last given and its source.
    struct cAudio {
        eSound eId;
        engine::Ref<engine::AudioSource> sr;
    };

    /// Effect clips indexed by eSound value; an empty entry is silent.
    std::vector<std::shared_ptr<const engine::AudioClip>> audioClips;
    static constexpr int MAX_SOUNDSOURCE = 10;

    /// The packaged effect clips at their eSound indices; a missing file is logged and left empty.
    static std::vector<std::shared_ptr<const engine::AudioClip>> LoadAudioClips();
    /// A packaged clip by resource name ("Sound/Bgm/Bgm_Lobby": .wav, else .ogg); null when absent.
    static std::shared_ptr<const engine::AudioClip> LoadClip(const std::string& name, bool logMissing = true);

    bool MUTE_BGM() const { return m_bMuteBgm; }
    bool MUTE_SOUND() const { return m_bMuteSound; }

    void PlaySound(eSound eID, float fVolume);
    void PlaySoundLoop(eSound eID, float fVolume);
    void StopSound(eSound eID);
    void PlayGrapSound(std::shared_ptr<const engine::AudioClip> clip, float fRate);
    void PlayBgm(const std::string& strName);
    void StopBgm();
    void SetMuteBgm(bool bMute);
    void SetMuteSound(bool bMute);

    // What the channels hold, for the options panel and tests.
    const std::vector<cAudio>& audioList() const { return m_AudioList; }
    const engine::AudioSource* audioBgm() const { return m_audioBgm.Get(); }
    const engine::AudioSource* audioGrap() const { return m_audioGrap.Get(); }
    int searchPtr() const { return m_nSearchPtr; }
    const std::string& bgmName() const { return m_szBgmName; }

private:
    void Awake() override;
    void PlaySound(eSound eID, float fVolume, bool bLoop);
    cAudio& GetChannel(eSound eID);
    void PlayBGM(const std::string& szFileName, float fVolume);

    bool m_bMuteBgm = false;
    bool m_bMuteSound = false;
    std::vector<cAudio> m_AudioList;
    engine::Ref<engine::AudioSource> m_audioBgm;
    engine::Ref<engine::AudioSource> m_audioGrap;
    int m_nSearchPtr = 0;
    std::string m_szBgmName;
};
