/*
 * Reads a regular file whole, up to a byte limit, and describes its state by a stamp of device,
 * inode, size and modification time. Read takes the stamp from the open descriptor before the
 * bytes; StampOf gets one from a path without reading, and Settled tells whether a stamp's
 * modification time is old enough.
 */
#include "engine/core/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstring>

namespace engine {
namespace {

constexpr std::int64_t kSettledNs = 2'000'000'000;

BoundedFile::Stamp StampFrom(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Closes the file on every way out of Read; a copy would close the same descriptor twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

BoundedFile::Result BoundedFile::Read(const std::string& path, std::size_t maxBytes) {
    Result result;
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer, since the file type is
    // only checked afterwards.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        result.error = errno == ENOENT ? "no such file" : std::string("cannot open (") + std::strerror(errno) + ")";
        return result;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = "not a regular file";
        return result;
    }
    result.stamp = StampFrom(info);
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        result.error = tooLarge;
        return result;
    }
    // The size may change while we read; one byte past the cap is enough to know it is too large.
    const std::size_t limit = maxBytes + 1;
    // The extra byte lets the end be found without growing: a 10-byte file gets 11 bytes of room,
    // and the second read returns 0.
    result.bytes.resize(std::min(static_cast<std::size_t>(info.st_size), maxBytes) + 1);
    std::size_t got = 0;
    while (got < limit) {
        if (got == result.bytes.size()) result.bytes.resize(std::min(limit, got * 2));
        const ssize_t n = ::read(fd.Get(), result.bytes.data() + got, result.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = std::string("cannot read (") + std::strerror(errno) + ")";
            result.bytes.clear();
            return result;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    result.bytes.resize(got);
    if (got > maxBytes) {
        result.error = tooLarge;
        result.bytes.clear();
    }
    return result;
}

std::optional<BoundedFile::Stamp> BoundedFile::StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return StampFrom(info);
}

bool BoundedFile::Settled(const Stamp& stamp) {
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // A modification time in the future gives a negative age and so counts as not settled.
    return now - stamp.modifiedNs > kSettledNs;
}

}  // namespace engine
