// A sprite given an atlas of its own looks its name up there and draws from that picture; the
// others keep the shared atlas.
#include "UIFixture.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIAtlas.h"

namespace engine::ui {
namespace {

class UISpriteAtlasTest : public UIFixture {};

TEST_F(UISpriteAtlasTest, ASpriteWithItsOwnAtlasDrawsFromItAndTheOthersFromTheShared) {
    ASSERT_TRUE(UIAtlas::Shared());
    std::string error;
    auto table =
        ParseAtlas(R"({"image": "flags.png", "sprites": {"KR": {"x": 0, "y": 0, "w": 12, "h": 8}}})", error);
    ASSERT_TRUE(table) << error;
    const auto picture = Texture::Solid(16, 16, {1, 1, 1, 1});
    const auto flags = std::make_shared<const UIAtlas>(std::move(*table), picture);

    const auto flag = build.Sprite(nullptr, {.name = "flag", .sprite = "KR", .type = SpriteType::Simple});
    const auto framed = build.Sprite(nullptr, {.name = "framed", .pos = {0, 300}, .sprite = "frame"});
    EXPECT_EQ(flag->atlasSprite(), nullptr);  // not in the shared atlas
    flag->SetAtlas(flags);
    ASSERT_NE(flag->atlasSprite(), nullptr);
    EXPECT_EQ(flag->atlasSprite()->w, 12);
    EXPECT_EQ(flag->atlas(), flags.get());
    EXPECT_EQ(framed->atlas(), UIAtlas::Shared().get());

    engine.RunFrame();
    ASSERT_EQ(backend->Draws().size(), 2u);
    EXPECT_EQ(backend->Draws()[0].texture, picture.get());
    EXPECT_EQ(backend->Draws()[1].texture, &UIAtlas::Shared()->texture());
}

}  // namespace
}  // namespace engine::ui
