#pragma once
// The boards in Redis. A board is a sorted set of player ids, scored so that ascending order is
// best first: the negated value where higher is better, the value itself where lower is. ZADD LT
// then keeps each player's best, and equal values fall in player-id order, as the game's own
// boards order them. A player is a hash beside the boards: name, country and the SHA-256 of the
// secret half of the token (the token itself is never stored). Keys carry the board's or the
// player's name as a hash tag, so each lies in one slot of a cluster; a command names one key, so
// none spans slots (a pipeline may, and the router sends each command to its own node).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boards/BoardCatalog.h"
#include "boards/RedisRouter.h"
#include "boards/RequestReader.h"

namespace boards {

struct BoardRow {
    std::int32_t rank = 0;  // 1-based
    std::string player;
    std::string name;
    std::int64_t value = 0;
};

struct NewPlayer {
    std::string player;
    std::string token;  // "<player>.<secret>": handed out once, never kept
};

struct SubmitResult {
    bool improved = false;   // the board kept this value
    std::int64_t best = 0;   // the player's value on the board now
    std::int32_t rank = 0;
};

enum class TokenCheck { Valid, UnknownPlayer, Wrong };

class BoardStore {
public:
    explicit BoardStore(RedisRouter& redis) : m_redis(redis) {}

    // Each returns nothing when Redis cannot answer (logged).
    std::optional<NewPlayer> CreatePlayer(const SignInRequest& request);
    std::optional<TokenCheck> CheckToken(const Credentials& credentials);
    /// The player's name and country, or empty strings for an unknown player.
    std::optional<SignInRequest> Player(const std::string& player);
    /// Counts a submission in the player's current minute; the count so far this minute.
    std::optional<std::int64_t> CountSubmission(const std::string& player);
    std::optional<SubmitResult> Submit(const BoardDefinition& board, const std::string& player, std::int64_t value);
    /// Rows from a 0-based position.
    std::optional<std::vector<BoardRow>> Page(const BoardDefinition& board, std::int64_t start, int count);
    /// Rows after the cursor's place in the order, whether its row is still there or not.
    std::optional<std::vector<BoardRow>> After(const BoardDefinition& board, const PageCursor& cursor, int count);
    /// The player's row; an empty optional inside when the player has none.
    std::optional<std::optional<BoardRow>> Record(const BoardDefinition& board, const std::string& player);
    /// A page with the player's row in its middle (the top page when the player has none).
    std::optional<std::vector<BoardRow>> Around(const BoardDefinition& board, const std::string& player, int count);

    static std::string BoardKey(const std::string& board) { return "board:{" + board + "}"; }
    static std::string PlayerKey(const std::string& player) { return "player:{" + player + "}"; }
    static std::string RateKey(const std::string& player) { return "rate:{" + player + "}"; }
    /// SHA-256 of the secret, in hexadecimal.
    static std::string SecretHash(const std::string& secret);

private:
    std::optional<std::vector<RedisReply>> Pipeline(const std::vector<RedisCommand>& commands);
    /// Rows of a ZRANGE … WITHSCORES reply from a position, their names read in one pipeline.
    std::optional<std::vector<BoardRow>> Rows(const BoardDefinition& board, const RedisReply& range, std::int64_t start);

    RedisRouter& m_redis;
};

}  // namespace boards
