// The stage table reader: any text, and every row it keeps holds numbers the play field can use.
#include "data/TableManager.h"
#include "engine/core/SceneManager.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::GameEngine();
    engine::SceneObject* holder = engine::CreateObject("Tables");
    TableManager* tables = holder->AddComponent<TableManager>();
    tables->ParseXml(fuzz::Text(data, size), TableManager::eType_Xml::eStage, "fuzz input");
    for (const tbStage* stage : tables->GetTbStages()) {
        // Compares pointers, so two kept rows with one level would fail here: the lookup can
        // return just one of them.
        fuzz::Expect(tables->GetTbStage(stage->nLevel) == stage, "a kept row is found by its level");
        for (const int strip : stage->nBlocks)
            fuzz::Expect(strip >= 0 && strip <= tbStage::MAX_STRIP_NO, "strip number in range");
        for (const auto& keys : stage->nMatTileList) {
            // A key is the strip number times ten plus the tile number, so 123 is tile 3 of strip
            // 12; the bound allows any last digit.
            for (const int key : keys)
                fuzz::Expect(key >= 0 && key <= tbStage::MAX_STRIP_NO * 10 + 9, "tile key in range");
        }
        for (const stBall& ball : stage->sBall)
            fuzz::Expect(ball.fSize >= 0 && ball.fSize <= 5, "ball size in range");
        (void)tables->GetTbStageStageNo(stage->nStageId);
        (void)tables->GetTbStageRankNo(stage->nLevel);
    }
    // The stage pointers come from the component on holder, so it is destroyed only after the
    // loop.
    fuzz::Discard(holder);
    return 0;
}
