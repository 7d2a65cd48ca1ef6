/*
 * Tracks the current audio system: a new one remembers its predecessor and, if still current when
 * destroyed, puts it back. Without a system, callers share a silent backend built on first use.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/NullAudioBackend.h"

namespace engine {

namespace {
AudioSystem* g_current = nullptr;
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()), m_previous(g_current) {
    g_current = this;
}

AudioSystem::~AudioSystem() {
    if (g_current == this) g_current = m_previous;
}

AudioSystem* AudioSystem::Current() {
    return g_current;
}

AudioBackend& AudioSystem::CurrentBackend() {
    if (g_current) return g_current->Backend();
    static NullAudioBackend silent;
    return silent;
}

}  // namespace engine
