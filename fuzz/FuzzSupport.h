#pragma once
// What the fuzz targets share: the input as text, a quiet log, a stop that libFuzzer reports as a
// finding, and one headless engine with physics for the readers that build scene objects.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// A property the reader promises does not hold: print it and stop, so the input is kept as a crash.
[[noreturn]] void Broken(const std::string& what);
inline void Expect(bool holds, const char* what) {
    if (!holds) Broken(what);
}

/// Quiet log, packaged resources; made once per process.
void Quiet();
/// Quiet, plus the engine every scene-building reader works in (made once, kept for the run).
engine::Engine& GameEngine();
/// Destroys the object and runs one frame, so nothing of one input reaches the next.
void Discard(engine::SceneObject* object);

}  // namespace fuzz
