#pragma once
// The run's audio output: owns the backend every audio source plays through. Make it before the
// engine and let it go after (sources give their voices back when they end).
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioSystem {
public:
    /// A null backend is replaced by a NullAudioBackend.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The most recently made audio system still alive, or null.
    static AudioSystem* Current();
    /// The current system's backend, else a silent one shared by everything run without a system.
    static AudioBackend& CurrentBackend();

    AudioBackend& Backend() const { return *m_backend; }

private:
    std::unique_ptr<AudioBackend> m_backend;
    AudioSystem* m_previous;
};

}  // namespace engine
