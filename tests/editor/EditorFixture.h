#pragma once
// A real engine with fixed frames for the editor's parts: their objects, meshes, colliders and
// lines are the engine's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace editor_test {

class EditorTest : public ::testing::Test {
protected:
    engine::Engine engine{engine::EngineConfig{.fixedFrameLength = 0.02}};

    static engine::SceneObject* Make(const std::string& name, engine::Transform* parent = nullptr) {
        return engine::CreateObject(name, parent);
    }
};

/// Twice the signed area of the triangle a, b, c (positive when counter-clockwise).
inline float TwiceSignedArea(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c) {
    return engine::Cross(b - a, c - a);
}

/// The polygon's area by the shoelace formula (positive when counter-clockwise).
inline float PolygonArea(const std::vector<engine::Vec2>& outline) {
    float twice = 0;
    for (std::size_t k = 0; k < outline.size(); ++k) twice += engine::Cross(outline[k], outline[(k + 1) % outline.size()]);
    return twice / 2;
}

}  // namespace editor_test
