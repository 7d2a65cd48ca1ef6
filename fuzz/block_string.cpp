// One block string in every strip place: no overflow, and what it keeps is a strip and tile keys.
#include "data/tbStage.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    for (int k = 0; k < tbStage::MAX_BLOCK; ++k) {
        tbStage stage;
        (void)stage.SplitBlock(fuzz::Text(data, size), k);
        const int strip = stage.nBlocks[k];
        fuzz::Expect(strip >= 0 && strip <= tbStage::MAX_STRIP_NO, "strip number in range");
        for (const auto& keys : stage.nMatTileList) {
            for (const int key : keys) {
                fuzz::Expect(key / 10 == strip && key % 10 <= tbStage::MAX_TILE_NO, "key of this strip");
            }
        }
    }
    return 0;
}
