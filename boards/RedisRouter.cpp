#include "boards/RedisRouter.h"

#include <algorithm>
#include <charconv>
#include <thread>

#include "engine/core/Log.h"

namespace boards {
namespace {

constexpr const char* kTag = "boards";
// Redirects one command may follow before the request gives up: a slot moves once at a time, so
// a longer chain means the map is in flux and the caller had better try again later.
constexpr int kRedirects = 5;
// How long a command whose keys are in the middle of a move waits before it is sent again.
constexpr auto kTryAgainPause = std::chrono::milliseconds(20);

// CRC16-CCITT (XMODEM): polynomial 0x1021, no reflection, starting at zero, as the cluster hashes.
std::uint16_t Crc16(std::string_view bytes) {
    std::uint16_t crc = 0;
    for (const char byte : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (static_cast<std::uint16_t>(static_cast<unsigned char>(byte)) << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::string NodeName(const std::string& host, std::int64_t port) {
    return host + ":" + std::to_string(port);
}

// "MOVED 3999 127.0.0.1:6381" or "ASK 3999 127.0.0.1:6381": the slot and the node.
struct Redirect {
    bool ask = false;
    int slot = 0;
    std::string node;
};

std::optional<Redirect> ParseRedirect(const RedisReply& reply) {
    if (!reply.IsError()) return std::nullopt;
    Redirect redirect;
    std::string_view text = reply.text;
    if (text.rfind("MOVED ", 0) == 0) {
        text.remove_prefix(6);
    } else if (text.rfind("ASK ", 0) == 0) {
        redirect.ask = true;
        text.remove_prefix(4);
    } else {
        return std::nullopt;
    }
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + space, redirect.slot);
    if (error != std::errc() || redirect.slot < 0 || redirect.slot >= RedisRouter::kSlots) return std::nullopt;
    redirect.node = std::string(text.substr(space + 1));
    if (!RedisAddress::Parse(redirect.node)) return std::nullopt;
    return redirect;
}

bool TryAgain(const RedisReply& reply) {
    return reply.IsError() && reply.text.rfind("TRYAGAIN", 0) == 0;
}

}  // namespace

RedisRouter::RedisRouter(RedisAddress seed, std::chrono::milliseconds timeout)
    : m_seed(std::move(seed)), m_seedName(NodeName(m_seed.host, m_seed.port)), m_timeout(timeout) {}

int RedisRouter::Slot(std::string_view key) {
    if (const std::size_t open = key.find('{'); open != std::string_view::npos) {
        const std::size_t close = key.find('}', open + 1);
        if (close != std::string_view::npos && close > open + 1) key = key.substr(open + 1, close - open - 1);
    }
    return Crc16(key) % kSlots;
}

RedisPool& RedisRouter::PoolOf(const std::string& node) {
    const std::lock_guard lock(m_mutex);
    std::unique_ptr<RedisPool>& pool = m_pools[node];
    if (!pool) {
        const std::optional<RedisAddress> address = RedisAddress::Parse(node);
        pool = std::make_unique<RedisPool>(address ? *address : m_seed, m_timeout);
    }
    return *pool;
}

std::string RedisRouter::NodeOfSlot(int slot) {
    const std::lock_guard lock(m_mutex);
    const std::string& node = m_slots.empty() ? m_seedName : m_slots[static_cast<std::size_t>(slot)];
    // A slot no node claims goes to the seed, whose answer (a redirect or CLUSTERDOWN) tells more.
    return node.empty() ? m_seedName : node;
}

bool RedisRouter::SetSlot(int slot, const std::string& node) {
    const std::lock_guard lock(m_mutex);
    if (m_slots.empty()) m_slots.resize(kSlots);
    std::string& owner = m_slots[static_cast<std::size_t>(slot)];
    if (owner == node) return false;
    owner = node;
    return true;
}

std::vector<std::string> RedisRouter::Masters() const {
    const std::lock_guard lock(m_mutex);
    if (m_slots.empty()) return {m_seedName};
    std::vector<std::string> masters;
    for (const std::string& node : m_slots)
        if (!node.empty() && std::find(masters.begin(), masters.end(), node) == masters.end()) masters.push_back(node);
    return masters;
}

bool RedisRouter::Connect() {
    RedisPool::Loan connection = PoolOf(m_seedName).Borrow();
    const auto info = connection ? connection->Run({"INFO", "cluster"}) : std::nullopt;
    if (!info) {
        engine::Log::Error(kTag, ": Redis at ", m_seedName, " does not answer");
        return false;
    }
    // A server that refuses INFO's section is taken for a lone one; its commands will say more.
    m_clustered = !info->IsError() && info->text.find("cluster_enabled:1") != std::string::npos;
    if (!m_clustered) return true;
    if (!LoadSlots()) return false;
    engine::Log::Info(kTag, ": Redis cluster of ", Masters().size(), " masters, learnt from ", m_seedName);
    return true;
}

bool RedisRouter::LoadSlots() {
    std::vector<std::string> asked = {m_seedName};
    for (const std::string& node : Masters())
        if (node != m_seedName) asked.push_back(node);
    for (const std::string& node : asked) {
        RedisPool::Loan connection = PoolOf(node).Borrow();
        const auto reply = connection ? connection->Run({"CLUSTER", "SLOTS"}) : std::nullopt;
        if (!reply || reply->kind != RedisReply::Kind::Array) continue;
        std::vector<std::string> slots(kSlots);
        const std::string host = RedisAddress::Parse(node) ? RedisAddress::Parse(node)->host : m_seed.host;
        for (const RedisReply& range : reply->elements) {
            // [first, last, [ip, port, id, …] of the master, then its replicas]
            if (range.elements.size() < 3 || range.elements[2].elements.size() < 2) continue;
            const RedisReply& master = range.elements[2];
            // An empty endpoint means the node we asked reaches it at the address we used.
            const std::string ip = master.elements[0].text.empty() || master.elements[0].text == "?"
                                       ? host
                                       : master.elements[0].text;
            const std::string name = NodeName(ip, master.elements[1].integer);
            const auto first = std::clamp<std::int64_t>(range.elements[0].integer, 0, kSlots - 1);
            const auto last = std::clamp<std::int64_t>(range.elements[1].integer, 0, kSlots - 1);
            for (std::int64_t slot = first; slot <= last; ++slot) slots[static_cast<std::size_t>(slot)] = name;
        }
        const std::lock_guard lock(m_mutex);
        m_slots = std::move(slots);
        return true;
    }
    engine::Log::Error(kTag, ": no node of the Redis cluster at ", m_seedName, " gives its slot map");
    return false;
}

std::optional<std::vector<RedisReply>> RedisRouter::Pipeline(const std::vector<RedisCommand>& commands) {
    std::vector<std::optional<RedisReply>> replies(commands.size());
    std::vector<Target> targets(commands.size());
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        targets[i].node = m_clustered && commands[i].size() > 1 ? NodeOfSlot(Slot(commands[i][1])) : m_seedName;
        pending.push_back(i);
    }
    for (int round = 0; round <= kRedirects && !pending.empty(); ++round) {
        // Each node's commands in one pipeline, an asked-for one behind its ASKING.
        std::map<std::string, std::vector<std::size_t>> groups;
        for (const std::size_t i : pending) groups[targets[i].node].push_back(i);
        std::vector<RedisPool::Loan> loans;
        std::vector<std::size_t> sent;  // replies awaited, per group; 0 where the send failed
        loans.reserve(groups.size());
        bool lost = false;
        for (const auto& [node, members] : groups) {
            std::vector<RedisCommand> batch;
            for (const std::size_t i : members) {
                if (targets[i].asking) batch.push_back({"ASKING"});
                batch.push_back(commands[i]);
            }
            loans.push_back(PoolOf(node).Borrow());
            const bool out = loans.back() && loans.back()->Send(batch);
            sent.push_back(out ? batch.size() : 0);
            lost = lost || !out;
        }
        // Every sent pipeline is read to its end, even when another failed, so that no connection
        // goes back to its pool with replies still waiting in it.
        std::vector<std::optional<std::vector<RedisReply>>> received;
        for (std::size_t g = 0; g < loans.size(); ++g) {
            received.push_back(sent[g] > 0 ? loans[g]->Receive(sent[g]) : std::nullopt);
            lost = lost || !received.back();
        }
        if (lost) {
            // A node that went away may have handed its slots on: learn the map again for the next request.
            if (m_clustered) LoadSlots();
            return std::nullopt;
        }
        std::vector<std::size_t> next;
        bool pause = false;
        std::size_t group = 0;
        for (const auto& [node, members] : groups) {
            const std::vector<RedisReply>& got = *received[group++];
            std::size_t at = 0;
            for (const std::size_t i : members) {
                if (targets[i].asking) ++at;  // ASKING's own OK
                const RedisReply& reply = got[at++];
                if (const std::optional<Redirect> redirect = m_clustered ? ParseRedirect(reply) : std::nullopt) {
                    // Requests in flight all hear of a move; the first to tell the map logs it.
                    if (!redirect->ask && SetSlot(redirect->slot, redirect->node))
                        engine::Log::Info(kTag, ": slot ", redirect->slot, " moved to ", redirect->node);
                    targets[i] = {redirect->node, redirect->ask};
                    next.push_back(i);
                } else if (m_clustered && TryAgain(reply)) {
                    targets[i].asking = false;
                    pause = true;
                    next.push_back(i);
                } else {
                    replies[i] = reply;
                }
            }
        }
        if (pause) std::this_thread::sleep_for(kTryAgainPause);
        pending = std::move(next);
    }
    if (!pending.empty()) {
        engine::Log::Error(kTag, ": a command was still redirected after ", kRedirects, " hops (", commands[pending.front()].front(), ")");
        return std::nullopt;
    }
    std::vector<RedisReply> out;
    out.reserve(replies.size());
    for (std::optional<RedisReply>& reply : replies) out.push_back(std::move(*reply));
    return out;
}

}  // namespace boards
