/*
 * Turns the service's player and score operations into Redis pipelines, and the replies back into
 * rows, counts and checks. Each operation goes through one private wrapper, which folds an
 * unreachable store and a refused command into the same empty optional. Scores are converted on
 * the way in and out, so callers work with real values while the sorted set holds numbers that
 * sort best first. Pages, cursor pages and the page around a player share one range read and one
 * step that attaches names.
 */
#include "boards/BoardStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace boards {
namespace {

constexpr const char* kTag = "boards";
// A rate window: counts start again after it.
constexpr const char* kRateWindowSeconds = "60";

// Writes two lowercase digits a byte, high half first: 0xA7 becomes "a7". The service's player
// path matches lowercase only, so the case matters.
std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 15]);
    }
    return text;
}

// The text is twice as long as the byte count: the 16 bytes of a player id give the 32 characters
// the player path expects.
std::optional<std::string> RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) {
        engine::Log::Error(kTag, ": no random bytes for a new player");
        return std::nullopt;
    }
    return Hex(buffer.data(), bytes);
}

// The sorted set's score of a value: ascending score is best first.
std::string Score(const BoardDefinition& board, std::int64_t value) {
    // Where higher is better, 9500 is stored as -9500 and sorts ahead of -9000. ValueOf undoes the
    // sign, so the two must change together.
    return std::to_string(board.lowerIsBetter ? value : -value);
}

std::int64_t ValueOf(const BoardDefinition& board, const std::string& score) {
    // Redis sends a score as the text of a double, so it is read as one and rounded; doubles hold
    // integers exactly up to 2^53.
    const auto number = static_cast<std::int64_t>(std::llround(std::strtod(score.c_str(), nullptr)));
    return board.lowerIsBetter ? number : -number;
}

// Whether the key (score, player) comes after the cursor's in the board's order.
bool AfterCursor(std::int64_t score, const std::string& player, std::int64_t cursorScore, const std::string& cursorPlayer) {
    // Equal scores are split by a bytewise comparison of player ids, which is how Redis orders
    // members of equal score.
    return score != cursorScore ? score > cursorScore : player > cursorPlayer;
}

}  // namespace

std::string BoardStore::SecretHash(const std::string& secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // An empty string means the digest failed; CreatePlayer stops on it before anything is
    // written.
    if (EVP_Digest(secret.data(), secret.size(), digest, &size, EVP_sha256(), nullptr) != 1) return "";
    return Hex(digest, size);
}

std::optional<std::vector<RedisReply>> BoardStore::Pipeline(const std::vector<RedisCommand>& commands) {
    std::optional<std::vector<RedisReply>> replies = m_redis.Pipeline(commands);
    if (!replies) return std::nullopt;
    // One refused command fails the whole batch for the caller, yet the batch is no transaction:
    // its other commands may already have taken effect.
    for (const RedisReply& reply : *replies) {
        if (reply.IsError()) {
            engine::Log::Error(kTag, ": Redis refused a command (", reply.text, ")");
            return std::nullopt;
        }
    }
    return replies;
}

std::optional<NewPlayer> BoardStore::CreatePlayer(const SignInRequest& request) {
    const std::optional<std::string> player = RandomHex(16);
    const std::optional<std::string> secret = RandomHex(32);
    if (!player || !secret) return std::nullopt;
    const std::string hash = SecretHash(*secret);
    if (hash.empty()) return std::nullopt;
    // All fields go in with one HSET, so no reader finds a player without a token hash, and the
    // token is handed out only once this has succeeded.
    if (!Pipeline({{"HSET", PlayerKey(*player), "name", request.name, "country", request.country, "token", hash}}))
        return std::nullopt;
    return NewPlayer{*player, *player + "." + *secret};
}

std::optional<TokenCheck> BoardStore::CheckToken(const Credentials& credentials) {
    const auto replies = Pipeline({{"HGET", PlayerKey(credentials.player), "token"}});
    if (!replies) return std::nullopt;
    const RedisReply& stored = replies->front();
    // HGET answers nil, not a string, when the hash or its field is missing.
    if (stored.kind != RedisReply::Kind::String) return TokenCheck::UnknownPlayer;
    const std::string presented = SecretHash(credentials.secret);
    // Compared in constant time, so the answer's timing tells nothing of the stored hash.
    const bool same = presented.size() == stored.text.size() &&
                      CRYPTO_memcmp(presented.data(), stored.text.data(), presented.size()) == 0;
    return same ? TokenCheck::Valid : TokenCheck::Wrong;
}

std::optional<SignInRequest> BoardStore::Player(const std::string& player) {
    const auto replies = Pipeline({{"HMGET", PlayerKey(player), "name", "country"}});
    if (!replies) return std::nullopt;
    SignInRequest out;
    const RedisReply& fields = replies->front();
    if (fields.elements.size() == 2) {
        out.name = fields.elements[0].text;
        out.country = fields.elements[1].text;
    }
    return out;
}

std::optional<std::int64_t> BoardStore::CountSubmission(const std::string& player) {
    const std::string key = RateKey(player);
    // NX sets the expiry only on a key that has none, so the window runs from the first submission
    // and later ones do not prolong it: counting begun at 12:00:40 starts afresh at 12:01:40.
    const auto replies = Pipeline({{"INCR", key}, {"EXPIRE", key, kRateWindowSeconds, "NX"}});
    if (!replies) return std::nullopt;
    return replies->front().integer;
}

std::optional<SubmitResult> BoardStore::Submit(const BoardDefinition& board, const std::string& player, std::int64_t value) {
    const std::string key = BoardKey(board.id);
    // LT still adds a player who has no row, and CH makes the reply count changed rows as well as
    // new ones, so above 0 means the value was kept. With a best of 500, sending 300 gives 0 and
    // ZSCORE still reads 500. The two reads follow the write so that they show its result.
    const auto replies = Pipeline({{"ZADD", key, "LT", "CH", Score(board, value), player},
                                   {"ZSCORE", key, player},
                                   {"ZRANK", key, player}});
    if (!replies) return std::nullopt;
    return SubmitResult{(*replies)[0].integer > 0, ValueOf(board, (*replies)[1].text),
                        static_cast<std::int32_t>((*replies)[2].integer + 1)};
}

std::optional<std::vector<BoardRow>> BoardStore::Rows(const BoardDefinition& board, const RedisReply& range,
                                                      std::int64_t start) {
    std::vector<BoardRow> rows;
    std::vector<RedisCommand> names;
    // The reply alternates player and score, so row i / 2 starts at element i. From position 25,
    // element 4 is the third row and gets rank 25 + 2 + 1 = 28.
    for (std::size_t i = 0; i + 1 < range.elements.size(); i += 2) {
        const std::string& player = range.elements[i].text;
        rows.push_back({static_cast<std::int32_t>(start + static_cast<std::int64_t>(i / 2) + 1), player, "",
                        ValueOf(board, range.elements[i + 1].text)});
        names.push_back({"HGET", PlayerKey(player), "name"});
    }
    if (rows.empty()) return rows;
    const auto replies = Pipeline(names);
    if (!replies) return std::nullopt;
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].name = (*replies)[i].text;
    return rows;
}

std::optional<std::vector<BoardRow>> BoardStore::Page(const BoardDefinition& board, std::int64_t start, int count) {
    // ZRANGE includes both ends, hence the - 1: start 0 and count 25 read 0..24. Redis counts
    // negative indexes from the end, so start must not be negative and count must be at least 1.
    const auto replies = Pipeline({{"ZRANGE", BoardKey(board.id), std::to_string(start),
                                    std::to_string(start + count - 1), "WITHSCORES"}});
    if (!replies) return std::nullopt;
    return Rows(board, replies->front(), start);
}

std::optional<std::vector<BoardRow>> BoardStore::After(const BoardDefinition& board, const PageCursor& cursor, int count) {
    const std::string key = BoardKey(board.id);
    const std::string score = Score(board, cursor.value);
    const auto where = Pipeline({{"ZSCORE", key, cursor.player}, {"ZRANK", key, cursor.player}});
    if (!where) return std::nullopt;
    // The usual case: the cursor's row is where the last page left it, and the page starts after it.
    if ((*where)[0].kind == RedisReply::Kind::String && ValueOf(board, (*where)[0].text) == cursor.value)
        return Page(board, (*where)[1].integer + 1, count);
    // The row moved or went: start at the rows of the cursor's score and pass those before its key.
    const auto better = Pipeline({{"ZCOUNT", key, "-inf", "(" + score}});
    if (!better) return std::nullopt;
    // The number of strictly better rows is also the 0-based position of the first row with the
    // cursor's score: for -900, -800, -800, -700 and a cursor at -800 it is 1.
    std::int64_t position = better->front().integer;
    const std::int64_t cursorScore = board.lowerIsBetter ? cursor.value : -cursor.value;
    std::vector<BoardRow> rows;
    // Ties dropped at the front can leave a chunk's yield short of count, so reading goes on until
    // the page is full or the board ends.
    while (static_cast<int>(rows.size()) < count) {
        auto chunk = Page(board, position, count);
        if (!chunk) return std::nullopt;
        for (BoardRow& row : *chunk) {
            const std::int64_t rowScore = board.lowerIsBetter ? row.value : -row.value;
            if (AfterCursor(rowScore, row.player, cursorScore, cursor.player) && static_cast<int>(rows.size()) < count)
                rows.push_back(std::move(row));
        }
        if (static_cast<int>(chunk->size()) < count) break;
        position += count;
    }
    return rows;
}

std::optional<std::optional<BoardRow>> BoardStore::Record(const BoardDefinition& board, const std::string& player) {
    const std::string key = BoardKey(board.id);
    const auto replies =
        Pipeline({{"ZSCORE", key, player}, {"ZRANK", key, player}, {"HGET", PlayerKey(player), "name"}});
    if (!replies) return std::nullopt;
    // The inner type is spelled out because a plain nullopt would make the outer optional empty,
    // which callers take as a Redis failure.
    if ((*replies)[0].kind != RedisReply::Kind::String) return std::optional<BoardRow>();
    return std::optional<BoardRow>(BoardRow{static_cast<std::int32_t>((*replies)[1].integer + 1), player,
                                            (*replies)[2].text, ValueOf(board, (*replies)[0].text)});
}

std::optional<std::vector<BoardRow>> BoardStore::Around(const BoardDefinition& board, const std::string& player, int count) {
    const auto rank = Pipeline({{"ZRANK", BoardKey(board.id), player}});
    if (!rank) return std::nullopt;
    const std::int64_t position = rank->front().kind == RedisReply::Kind::Integer ? rank->front().integer : 0;
    // Position 40 with count 25 starts at 28, leaving 12 rows on either side of the player. Near
    // the top the start stops at 0, and the player's row sits above the middle.
    return Page(board, std::max<std::int64_t>(0, position - count / 2), count);
}

}  // namespace boards
