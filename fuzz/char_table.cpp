// The character table reader: any text, and the lookups answer for whatever it kept.
#include "data/TableManager.h"
#include "engine/core/SceneManager.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The engine must exist before the first scene object is made.
    fuzz::GameEngine();
    engine::SceneObject* holder = engine::CreateObject("Tables");
    TableManager* tables = holder->AddComponent<TableManager>();
    tables->ParseXml(fuzz::Text(data, size), TableManager::eType_Xml::eChar, "fuzz input");
    const std::vector<const tbChar*> chars = tables->GetTbChars();
    fuzz::Expect(static_cast<int>(chars.size()) == tables->GetTbCharCount(), "every character listed once");
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // Checking each row against the one before it proves the whole order; equal prices pass.
        fuzz::Expect(i == 0 || chars[i - 1]->nPrice <= chars[i]->nPrice, "characters by ascending price");
        // Compares two lookups by the same id with each other, not with chars[i], so the listed
        // row need not be the one GetTbChar returns.
        fuzz::Expect(tables->GetTbCharPrice(chars[i]->nId) == tables->GetTbChar(chars[i]->nId)->nPrice,
                     "price lookup");
    }
    fuzz::Discard(holder);
    return 0;
}
