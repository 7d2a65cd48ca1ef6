#pragma once
// A connection to Redis through hiredis. Every command goes as an argument vector, so no input is
// ever read as command text; pipelines send several and read their replies in order.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace boards {

struct RedisAddress {
    std::string host = "127.0.0.1";
    int port = 6379;
    /// "HOST:PORT"; nothing for another form or a port outside 1..65535.
    static std::optional<RedisAddress> Parse(const std::string& text);
};

/// One reply, copied out of hiredis's tree.
struct RedisReply {
    enum class Kind { Nil, Status, Error, Integer, String, Array };
    Kind kind = Kind::Nil;
    std::int64_t integer = 0;
    std::string text;  // a status, an error or a string
    std::vector<RedisReply> elements;

    bool IsError() const { return kind == Kind::Error; }
};

using RedisCommand = std::vector<std::string>;

class RedisConnection {
public:
    static std::unique_ptr<RedisConnection> Connect(const RedisAddress& address, std::chrono::milliseconds timeout);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    /// Nothing when the connection is broken (it then stays broken; the pool drops it).
    std::optional<RedisReply> Run(const RedisCommand& command);
    /// The replies in order, or nothing when the connection broke on the way.
    std::optional<std::vector<RedisReply>> Pipeline(const std::vector<RedisCommand>& commands);
    /// Pipeline's halves, so that several nodes work on their parts at once: Send writes the
    /// commands out, Receive reads that many replies.
    bool Send(const std::vector<RedisCommand>& commands);
    std::optional<std::vector<RedisReply>> Receive(std::size_t count);
    bool Broken() const { return m_broken; }

private:
    explicit RedisConnection(redisContext* context) : m_context(context) {}
    redisContext* m_context;
    bool m_broken = false;
};

/// Connections shared by the service's request threads: one is lent to a request and returned,
/// a broken one is dropped and a new one made on the next loan.
class RedisPool {
public:
    explicit RedisPool(RedisAddress address, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000))
        : m_address(std::move(address)), m_timeout(timeout) {}

    class Loan {
    public:
        Loan(RedisPool& pool, std::unique_ptr<RedisConnection> connection)
            : m_pool(pool), m_connection(std::move(connection)) {}
        ~Loan() { m_pool.Return(std::move(m_connection)); }
        Loan(Loan&& other) noexcept : m_pool(other.m_pool), m_connection(std::move(other.m_connection)) {}
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        explicit operator bool() const { return m_connection != nullptr; }
        RedisConnection* operator->() const { return m_connection.get(); }

    private:
        RedisPool& m_pool;
        std::unique_ptr<RedisConnection> m_connection;
    };

    /// An empty loan (logged) when Redis cannot be reached.
    Loan Borrow();
    const RedisAddress& Address() const { return m_address; }

private:
    void Return(std::unique_ptr<RedisConnection> connection);

    RedisAddress m_address;
    std::chrono::milliseconds m_timeout;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<RedisConnection>> m_idle;
};

}  // namespace boards
