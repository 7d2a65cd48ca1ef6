/*
 * Carries commands to Redis over hiredis and hands back replies as values that own their data. A
 * thread borrows a loan from the pool, which reuses an idle connection or opens one, and the
 * loan's destructor gives it back. Run goes through Pipeline, which is Send followed by Receive; a
 * caller using the halves itself must read as many replies as it sent commands before the loan
 * ends, or the next borrower gets the leftovers. A failed write or read sets m_broken for good, so
 * later calls return at once and the pool does not keep the connection.
 */
#include "boards/RedisConnection.h"

#include <hiredis/hiredis.h>

#include <charconv>

#include "engine/core/Log.h"

namespace boards {
namespace {

constexpr const char* kTag = "boards";

// Recurses because the elements of an array are replies themselves, and may be arrays in turn.
RedisReply Copy(const redisReply& reply) {
    RedisReply out;
    switch (reply.type) {
        case REDIS_REPLY_STATUS: out.kind = RedisReply::Kind::Status; break;
        case REDIS_REPLY_ERROR: out.kind = RedisReply::Kind::Error; break;
        case REDIS_REPLY_INTEGER: out.kind = RedisReply::Kind::Integer; break;
        case REDIS_REPLY_STRING: out.kind = RedisReply::Kind::String; break;
        case REDIS_REPLY_ARRAY: out.kind = RedisReply::Kind::Array; break;
        default: out.kind = RedisReply::Kind::Nil; break;
    }
    out.integer = reply.integer;
    // The length goes along, so a value with zero bytes inside is copied whole.
    if (reply.str != nullptr) out.text.assign(reply.str, reply.len);
    for (std::size_t i = 0; i < reply.elements; ++i) out.elements.push_back(Copy(*reply.element[i]));
    return out;
}

// Borrows the command's words instead of copying them, so the command must outlive this object
// unchanged.
struct Arguments {
    std::vector<const char*> pointers;
    std::vector<std::size_t> lengths;
    explicit Arguments(const RedisCommand& command) {
        for (const std::string& word : command) {
            pointers.push_back(word.data());
            lengths.push_back(word.size());
        }
    }
    int Count() const { return static_cast<int>(pointers.size()); }
};

}  // namespace

std::optional<RedisAddress> RedisAddress::Parse(const std::string& text) {
    // The last colon splits the text: "::1:6379" gives the host "::1" and the port 6379.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    RedisAddress address{text.substr(0, colon), 0};
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, address.port);
    // Comparing end with last refuses trailing text such as "6379x"; 70000 fits an int and is
    // stopped by the range check.
    if (error != std::errc() || end != last || address.port < 1 || address.port > 65535) return std::nullopt;
    return address;
}

std::unique_ptr<RedisConnection> RedisConnection::Connect(const RedisAddress& address,
                                                          std::chrono::milliseconds timeout) {
    // 1500 ms becomes 1 second and 500000 microseconds.
    const timeval limit{static_cast<time_t>(timeout.count() / 1000),
                        static_cast<suseconds_t>((timeout.count() % 1000) * 1000)};
    redisContext* context = redisConnectWithTimeout(address.host.c_str(), address.port, limit);
    if (context == nullptr || context->err != 0) {
        engine::Log::Error(kTag, ": cannot reach Redis at ", address.host, ":", address.port, " (",
                           context ? context->errstr : "out of memory", ")");
        // A failed attempt can still return a context, which holds the error text, so it is freed
        // only after the log line has read it.
        if (context) redisFree(context);
        return nullptr;
    }
    // Requests wait no longer for a reply than for the connection.
    redisSetTimeout(context, limit);
    return std::unique_ptr<RedisConnection>(new RedisConnection(context));
}

RedisConnection::~RedisConnection() {
    redisFree(m_context);
}

std::optional<RedisReply> RedisConnection::Run(const RedisCommand& command) {
    auto replies = Pipeline({command});
    if (!replies) return std::nullopt;
    return std::move(replies->front());
}

std::optional<std::vector<RedisReply>> RedisConnection::Pipeline(const std::vector<RedisCommand>& commands) {
    if (!Send(commands)) return std::nullopt;
    return Receive(commands.size());
}

bool RedisConnection::Send(const std::vector<RedisCommand>& commands) {
    if (m_broken) return false;
    for (const RedisCommand& command : commands) {
        Arguments arguments(command);
        // This only appends to hiredis's output buffer, which takes a copy of the words, so
        // arguments may end with each pass.
        if (redisAppendCommandArgv(m_context, arguments.Count(), arguments.pointers.data(), arguments.lengths.data()) !=
            REDIS_OK) {
            m_broken = true;
            return false;
        }
    }
    int done = 0;
    // One write may take only part of the buffer; done turns 1 once it is empty, which is at once
    // when there were no commands.
    while (done == 0) {
        if (redisBufferWrite(m_context, &done) != REDIS_OK) {
            engine::Log::Error(kTag, ": Redis connection lost (", m_context->errstr, ")");
            m_broken = true;
            return false;
        }
    }
    return true;
}

std::optional<std::vector<RedisReply>> RedisConnection::Receive(std::size_t count) {
    if (m_broken) return std::nullopt;
    std::vector<RedisReply> replies;
    replies.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        void* raw = nullptr;
        // Only a lost connection or a malformed answer fails here. An error sent by Redis is an
        // ordinary reply of Kind::Error.
        if (redisGetReply(m_context, &raw) != REDIS_OK || raw == nullptr) {
            engine::Log::Error(kTag, ": Redis connection lost (", m_context->errstr, ")");
            m_broken = true;
            return std::nullopt;
        }
        auto* reply = static_cast<redisReply*>(raw);
        replies.push_back(Copy(*reply));
        freeReplyObject(reply);
    }
    return replies;
}

RedisPool::Loan RedisPool::Borrow() {
    {
        // The lock ends with this block, so a slow Connect below does not hold up threads that
        // borrow or return.
        const std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            std::unique_ptr<RedisConnection> connection = std::move(m_idle.back());
            m_idle.pop_back();
            return Loan(*this, std::move(connection));
        }
    }
    return Loan(*this, RedisConnection::Connect(m_address, m_timeout));
}

void RedisPool::Return(std::unique_ptr<RedisConnection> connection) {
    // Null comes from a loan that was moved from or never connected. A broken connection is closed
    // as the parameter is destroyed.
    if (!connection || connection->Broken()) return;
    const std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(connection));
}

}  // namespace boards
