#pragma once
// The way to the boards' Redis, one server or a cluster. Given any one node, it learns which it
// is: a lone server takes every command; in a cluster each command goes to the master of its
// key's hash slot, by a slot map learnt from CLUSTER SLOTS and mended by the redirects the nodes
// answer while slots move (MOVED: the slot lives elsewhere now; ASK: this key, once, over there).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boards/RedisConnection.h"

namespace boards {

class RedisRouter {
public:
    static constexpr int kSlots = 16384;

    explicit RedisRouter(RedisAddress seed, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

    /// Asks the given node whether it belongs to a cluster and, if so, for the slot map; false
    /// (logged) when it does not answer or a cluster gives no map.
    [[nodiscard]] bool Connect();
    bool Clustered() const { return m_clustered; }
    /// The masters that serve slots now (one, the seed, for a lone server).
    std::vector<std::string> Masters() const;

    /// Runs the commands, each on the node of its key (its second word), those of one node in
    /// one pipeline and the nodes at once. The replies come in the commands' order; nothing
    /// (logged) when a node cannot be reached or a redirect does not settle.
    std::optional<std::vector<RedisReply>> Pipeline(const std::vector<RedisCommand>& commands);

    /// The cluster's hash slot of a key: CRC16 of its hash tag (the text inside the first {…}
    /// when not empty), or of the whole key.
    static int Slot(std::string_view key);

private:
    struct Target {
        std::string node;  // "host:port"
        bool asking = false;
    };
    RedisPool& PoolOf(const std::string& node);
    std::string NodeOfSlot(int slot);
    /// Reads CLUSTER SLOTS from the seed (or another known node); false when none answers.
    bool LoadSlots();
    /// Whether the slot's node changed.
    bool SetSlot(int slot, const std::string& node);

    RedisAddress m_seed;
    std::string m_seedName;
    std::chrono::milliseconds m_timeout;
    std::atomic<bool> m_clustered{false};
    mutable std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<RedisPool>> m_pools;
    std::vector<std::string> m_slots;  // slot → node, empty for one no node serves
};

}  // namespace boards
