#pragma once
// Reads what a client sends the boards service: JSON bodies, board and player names, page counts
// and cursors. Every reader answers with the request or with the reason it is refused, and none
// trusts its input: these are the service's only doors.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace boards {

/// Requests larger than this are refused before they are read.
constexpr std::size_t kMaxBodyBytes = 4096;
/// Display names: 1 to 20 characters (not bytes) of letters, digits, spaces and `_-.`
constexpr std::size_t kMaxNameChars = 20;
constexpr int kMaxPageRows = 100;

struct Refusal {
    int status = 400;
    std::string reason;  // a log line's tail; never holds a secret
};

struct SignInRequest {
    std::string name;
    std::string country;  // two capital letters, or empty
};

struct SubmitRequest {
    std::string player;
    std::int64_t value = 0;
};

/// The credentials of an `Authorization: Bearer <player>.<secret>` header.
struct Credentials {
    std::string player;
    std::string secret;
};

/// Where a page goes on from: the last row's player and value.
struct PageCursor {
    std::string player;
    std::int64_t value = 0;
};

template <class T>
using Read = std::variant<T, Refusal>;

class RequestReader {
public:
    static Read<SignInRequest> SignIn(std::string_view body);
    static Read<SubmitRequest> Submit(std::string_view body);
    static Read<Credentials> Bearer(std::string_view header);
    /// A page's row count: empty gives the default; 1..kMaxPageRows.
    static Read<int> Count(std::string_view text, int byDefault);
    static Read<PageCursor> Cursor(std::string_view text);
    static std::string CursorText(const PageCursor& cursor);

    /// 32 lowercase hexadecimal digits, as every player id is made.
    static bool IsPlayerId(std::string_view text);
    /// Why a display name is refused; nothing when it is fine.
    static std::optional<std::string> NameProblem(std::string_view name);
};

}  // namespace boards
