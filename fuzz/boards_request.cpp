// The boards service's request readers over any bytes: sign-in and submission bodies, bearer
// headers, cursors and counts. It links the service's library alone, never the game.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "boards/BoardCatalog.h"
#include "boards/RequestReader.h"
#include "engine/core/Log.h"

namespace {

// The abort is what libFuzzer reports as a crash, so the input that broke the property is saved;
// the message says which one it was.
void Expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: broken property: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The initialiser runs once per process, on the first input. Setting the variable to any
    // value, even an empty one, keeps the log on.
    static const bool quiet = [] {
        engine::Log::SetQuiet(std::getenv("CRUMBALA_FUZZ_LOG") == nullptr);
        return true;
    }();
    (void)quiet;
    // The bytes have no terminator and may contain zeros, so the length must travel with them.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using boards::RequestReader;
    const auto signIn = RequestReader::SignIn(text);
    // Refusing an input is always fine; the checks here apply only to what a reader accepted.
    if (const auto* accepted = std::get_if<boards::SignInRequest>(&signIn))
        Expect(!RequestReader::NameProblem(accepted->name), "an accepted sign-in has a name that is fine");
    const auto submit = RequestReader::Submit(text);
    if (const auto* accepted = std::get_if<boards::SubmitRequest>(&submit))
        Expect(RequestReader::IsPlayerId(accepted->player), "an accepted submission names a player id");
    const auto bearer = RequestReader::Bearer(text);
    if (const auto* credentials = std::get_if<boards::Credentials>(&bearer))
        Expect(RequestReader::IsPlayerId(credentials->player) && credentials->secret.size() == 64,
               "accepted credentials have their form");
    const auto cursor = RequestReader::Cursor(text);
    if (const auto* read = std::get_if<boards::PageCursor>(&cursor)) {
        // Writes the accepted cursor out and reads it again. `same` is null if the second reading
        // refuses it, so it is tested before the fields are compared.
        const auto again = RequestReader::Cursor(RequestReader::CursorText(*read));
        const auto* same = std::get_if<boards::PageCursor>(&again);
        Expect(same && same->player == read->player && same->value == read->value, "a cursor reads back as itself");
    }
    const auto count = RequestReader::Count(text, 25);
    if (const int* rows = std::get_if<int>(&count)) Expect(*rows >= 1 && *rows <= boards::kMaxPageRows, "a count in range");
    (void)boards::BoardCatalog::FromList(text);
    (void)boards::BoardCatalog::FromStageTable(text);
    // Any outcome of the two catalogue readers passes, as their results are dropped; they fail
    // only by crashing.
    return 0;
}
