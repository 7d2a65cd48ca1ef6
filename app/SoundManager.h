#pragma once
// Sound effects by id. Until the audio channels are built this keeps the requests in order (with
// their volumes), which is what the play code and its tests rely on.
#include <utility>
#include <vector>

#include "app/SingletonComponent.h"
#include "app/eSound.h"

class SoundManager : public SingletonComponent<SoundManager> {
public:
    struct Played {
        eSound id;
        float volume;
    };

    void PlaySound(eSound eID, float fVolume);
    const std::vector<Played>& PlayedSounds() const { return m_played; }
    void ClearPlayed() { m_played.clear(); }

private:
    std::vector<Played> m_played;
};
