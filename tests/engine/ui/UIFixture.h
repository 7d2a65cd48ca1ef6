#pragma once
// An engine with the render system on the null backend and the UI system over it, as the game's
// start-up makes them, for the toolkit's tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Builder.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

inline std::string FixturePath(const std::string& name) {
    return (std::filesystem::path(CRUMBALA_TESTS_DIR) / "engine/ui/fixtures" / name).string();
}

class UIFixture : public ::testing::Test {
protected:
    explicit UIFixture(std::string atlas = FixturePath("atlas.json"), int width = 360, int height = 640) {
        auto owned = std::make_unique<NullBackend>(width, height);
        backend = owned.get();
        render = std::make_unique<RenderSystem>(std::move(owned));
        ui = std::make_unique<UISystem>(*render, UISystemOptions{.atlasPath = std::move(atlas)});
    }
    ~UIFixture() override {
        ui.reset();
        render.reset();
    }

    /// A tap at canvas coordinates (centre origin, y up), seen by the next frame.
    static void TapCanvas(Vec2 canvas) { Input::QueueTap(UIRoot::CanvasToScreen(canvas)); }

    Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60}};
    NullBackend* backend = nullptr;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<UISystem> ui;
    Builder build;
};

/// Counts the messages it is sent, remembering the last argument.
struct Receiver : ComponentOf<Receiver> {
    Receiver() {
        messages().On("OnClickOk", &Receiver::OnOk);
        messages().On("OnValue", &Receiver::OnValue);
    }
    void OnOk() { ++oks; }
    void OnValue(const std::any& v) {
        ++values;
        last = v;
    }
    int oks = 0, values = 0;
    std::any last;
};

/// World code: remembers whether it ever saw the pointer go down.
struct WorldProbe : ComponentOf<WorldProbe> {
    void Update() override {
        if (Input::GetPointerDown()) ++downs;
        if (Input::GetPointerUp()) ++ups;
    }
    int downs = 0, ups = 0;
};

}  // namespace engine::ui
