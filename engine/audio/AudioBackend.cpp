/*
 * Numbers backends from 1 upwards; the counter is atomic, so concurrent construction still gives
 * distinct serials.
 */
#include "engine/audio/AudioBackend.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> g_nextSerial{1};
}

AudioBackend::AudioBackend() : m_serial(g_nextSerial++) {}

}  // namespace engine
