#pragma once
// A sound to play: what the file says about it (rate, channels, length), not its samples; each
// audio backend reads the samples itself when it plays the clip, the null backend never does.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioClip {
public:
    /// Reads the header of a WAV (PCM or float) or Ogg Vorbis file; null with one warning line
    /// naming the file when it is missing or not a sound the engine can play.
    static std::shared_ptr<const AudioClip> Load(const std::string& path, const std::string& name);
    /// A clip without a file (nothing is heard from it): silence of a known length.
    static std::shared_ptr<const AudioClip> Create(const std::string& name, int frequency, int channels,
                                                   std::int64_t frames);

    const std::string& Name() const { return m_name; }
    /// The file the samples are in; empty for a created clip.
    const std::string& Path() const { return m_path; }
    int Frequency() const { return m_frequency; }
    int Channels() const { return m_channels; }
    std::int64_t Frames() const { return m_frames; }
    /// Seconds the clip lasts when played once.
    double Length() const { return m_frequency > 0 ? static_cast<double>(m_frames) / m_frequency : 0.0; }

private:
    AudioClip(std::string name, std::string path, int frequency, int channels, std::int64_t frames)
        : m_name(std::move(name)),
          m_path(std::move(path)),
          m_frequency(frequency),
          m_channels(channels),
          m_frames(frames) {}

    std::string m_name;
    std::string m_path;
    int m_frequency;
    int m_channels;
    std::int64_t m_frames;
};

}  // namespace engine
