/*
 * Turns text sent by clients into typed values, or into a Refusal with an HTTP status and a
 * reason. SignIn and Submit parse the body through Object and test each field's type before
 * reading it, because nlohmann/json throws on a typed read of the wrong kind. IsPlayerId is the
 * shared form check for ids in submissions, bearer tokens and cursors, while NameProblem decodes a
 * name first so that its limits count characters. Cursor reads what CursorText writes, so the two
 * must change together. Nothing is kept between calls.
 */
#include "boards/RequestReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace boards {
namespace {

using Json = nlohmann::json;

// Capitals are refused, and an empty text passes, so callers check the length as well.
bool IsHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Parses without exceptions; a body that is not one JSON object is a refusal.
std::optional<Json> Object(std::string_view body) {
    // Checked before parsing, so an oversized body costs no parse; 4096 bytes still pass.
    if (body.size() > kMaxBodyBytes) return std::nullopt;
    Json json = Json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

// The code points of valid UTF-8, or nothing when the bytes are not UTF-8.
std::optional<std::u32string> CodePoints(std::string_view text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 110xxxxx starts two bytes, 1110xxxx three,
        // 11110xxx four. A stray continuation byte gets 0 and is refused below, which also keeps
        // the loop from standing still.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        // A character cut off at the end is refused here, before the inner loop could read past
        // the text.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
        // The mask keeps the lead byte's payload bits. For C3 A9 the length is 2 and the mask
        // 0x1F, leaving 3; the next byte adds its low six bits, 0x29, giving 0xE9.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 2) return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        // The least code point each length may carry, indexed by length. It refuses overlong
        // forms: C0 AF decodes to 0x2F, which is below 0x80 and belongs in one byte.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

bool NameCharacter(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                         c == '_' || c == '-' || c == '.';
    // Letters of other scripts (Latin-1 letters up to CJK and Hangul); no controls, marks of
    // direction, symbols or private use.
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F) ||
           (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3);
}

}  // namespace

bool RequestReader::IsPlayerId(std::string_view text) {
    return text.size() == 32 && IsHex(text);
}

std::optional<std::string> RequestReader::NameProblem(std::string_view name) {
    const std::optional<std::u32string> points = CodePoints(name);
    if (!points) return "the name is not UTF-8";
    // Twenty Hangul syllables pass although they take 60 bytes. Refusing an empty name here is
    // also what allows front() and back() further down.
    if (points->empty() || points->size() > kMaxNameChars)
        return "the name has " + std::to_string(points->size()) + " characters (1 to " +
               std::to_string(kMaxNameChars) + ")";
    if (!std::all_of(points->begin(), points->end(), NameCharacter)) return "the name holds a character names cannot";
    // Testing the plain space is enough, since NameCharacter has already refused other kinds, such
    // as the no-break space 0xA0.
    if (points->front() == U' ' || points->back() == U' ') return "the name starts or ends with a space";
    return std::nullopt;
}

Read<SignInRequest> RequestReader::SignIn(std::string_view body) {
    const std::optional<Json> json = Object(body);
    if (!json) return Refusal{400, "the body is not a JSON object"};
    const auto name = json->find("name");
    if (name == json->end() || !name->is_string()) return Refusal{400, "no name"};
    SignInRequest request{name->get<std::string>(), ""};
    if (auto problem = NameProblem(request.name)) return Refusal{400, std::move(*problem)};
    if (const auto country = json->find("country"); country != json->end()) {
        if (!country->is_string()) return Refusal{400, "the country is not text"};
        request.country = country->get<std::string>();
        const bool letters = request.country.size() == 2 && std::all_of(request.country.begin(), request.country.end(),
                                                                         [](char c) { return c >= 'A' && c <= 'Z'; });
        // An empty country counts as none given, the same as a missing field; "us" is refused.
        if (!request.country.empty() && !letters) return Refusal{400, "the country is not two capital letters"};
    }
    return request;
}

Read<SubmitRequest> RequestReader::Submit(std::string_view body) {
    const std::optional<Json> json = Object(body);
    if (!json) return Refusal{400, "the body is not a JSON object"};
    const auto player = json->find("player");
    const auto value = json->find("value");
    if (player == json->end() || !player->is_string() || !IsPlayerId(player->get_ref<const std::string&>()))
        return Refusal{400, "no player id"};
    // 5.0 and "5" are refused here. So is a number too large for 64 unsigned bits, because the
    // parser stores it as floating point.
    if (value == json->end() || !value->is_number_integer()) return Refusal{400, "no integer value"};
    // Unsigned integers past the signed range read as negative; both are out of every board.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return Refusal{422, "the value is out of range"};
    return SubmitRequest{player->get<std::string>(), value->get<std::int64_t>()};
}

Read<Credentials> RequestReader::Bearer(std::string_view header) {
    constexpr std::string_view kScheme = "Bearer ";
    // substr shortens itself to a header smaller than the scheme, so the comparison just fails.
    // The match is exact, capitals and the single space included.
    if (header.substr(0, kScheme.size()) != kScheme) return Refusal{401, "no bearer token"};
    const std::string_view token = header.substr(kScheme.size());
    // The first dot splits the token. Any further dot lands in the secret, where IsHex refuses it.
    const std::size_t dot = token.find('.');
    if (dot == std::string_view::npos) return Refusal{401, "a token of the wrong form"};
    const std::string_view player = token.substr(0, dot);
    const std::string_view secret = token.substr(dot + 1);
    // Only the form is judged: 32 digits, a dot and 64 digits, 97 characters in all. Whether the
    // secret belongs to the player is not decided here.
    if (!IsPlayerId(player) || secret.size() != 64 || !IsHex(secret)) return Refusal{401, "a token of the wrong form"};
    return Credentials{std::string(player), std::string(secret)};
}

Read<int> RequestReader::Count(std::string_view text, int byDefault) {
    // The default is returned as given, without the range check below.
    if (text.empty()) return byDefault;
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // "5x" stops before the end, "0" and "101" miss the range, and a number too big for an int
    // sets error.
    if (error != std::errc() || end != text.data() + text.size() || count < 1 || count > kMaxPageRows)
        return Refusal{400, "a count outside 1.." + std::to_string(kMaxPageRows)};
    return count;
}

Read<PageCursor> RequestReader::Cursor(std::string_view text) {
    // The value comes first and holds no colon, so the first one splits: "-5:" and an id give the
    // value -5 and that id. An empty text has no colon and is refused.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return Refusal{400, "a cursor of the wrong form"};
    PageCursor cursor{std::string(text.substr(colon + 1)), 0};
    const std::string_view value = text.substr(0, colon);
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), cursor.value);
    // The whole part before the colon must be a number that fits 64 signed bits, so an empty one
    // is refused too.
    if (error != std::errc() || end != value.data() + value.size() || !IsPlayerId(cursor.player))
        return Refusal{400, "a cursor of the wrong form"};
    return cursor;
}

std::string RequestReader::CursorText(const PageCursor& cursor) {
    return std::to_string(cursor.value) + ":" + cursor.player;
}

}  // namespace boards
