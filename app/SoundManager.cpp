#include "app/SoundManager.h"

void SoundManager::PlaySound(eSound eID, float fVolume) {
    // Only the latest requests matter to anyone reading them back.
    if (m_played.size() >= 256) m_played.erase(m_played.begin(), m_played.begin() + 128);
    m_played.push_back({eID, fVolume});
}
