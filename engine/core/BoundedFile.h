#pragma once
// Reading a file that came from outside the build (a download, a file the player's folder may
// hold): only a regular file, never waiting on a FIFO or a device, and never more than a cap.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class BoundedFile {
public:
    /// What a regular file looked like when stat'ed: a change of any of these means new content.
    struct Stamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Result {
        std::string bytes;
        std::string error;  // empty when read whole
        Stamp stamp;
        [[nodiscard]] bool Ok() const { return error.empty(); }
    };

    /// The whole file when it is a regular file of at most `maxBytes`; otherwise an error text
    /// ("not a regular file", "larger than N bytes", ...). At most maxBytes + 1 bytes are read,
    /// and opening never blocks (a FIFO with no writer answers at once).
    static Result Read(const std::string& path, std::size_t maxBytes);
    /// The stamp of a regular file (links followed), or nothing for anything else.
    static std::optional<Stamp> StampOf(const std::string& path);
    /// Whether `stamp` is old enough to trust: a file written again within the file system's
    /// timestamp tick can keep its size and time, so a fresh stamp proves nothing.
    static bool Settled(const Stamp& stamp);
};

}  // namespace engine
