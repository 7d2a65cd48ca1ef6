// The string table reader: any text, read in every language; each text it keeps is shown as
// written, with every backslash-n pair turned into a line break.
#include "data/GameString.h"

#include <limits>
#include <string>
#include <vector>

#include "base/Global.h"
#include "engine/core/SceneManager.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::GameEngine();
    engine::SceneObject* holder = engine::CreateObject("Texts");
    GameString* texts = holder->AddComponent<GameString>();
    for (const std::string& language : Global::LANGUAGE_CODES) {
        Global::LANG_CODE = language;
        texts->ParseXml(fuzz::Text(data, size), "fuzz input");
        const std::vector<int> ids = texts->Ids();
        for (const int id : ids) {
            const std::string text = texts->GetString(id);
            fuzz::Expect(text.find("\\n") == std::string::npos, "no backslash-n pair is left in a text");
        }
        if (ids.empty() || ids.back() < std::numeric_limits<int>::max()) {
            fuzz::Expect(texts->GetString(ids.empty() ? 0 : ids.back() + 1).empty(),
                         "an id not held has no text");
        }
    }
    Global::LANG_CODE = Global::LANGUAGE_CODES[0];
    fuzz::Discard(holder);
    return 0;
}
