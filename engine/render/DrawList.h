#pragma once
// What one frame asked the backend to draw, in order: clears, clip rectangles and triangles. Two
// lists compare equal exactly when they paint the same picture on the same target, so a window
// need not draw a frame that shows what it shows already.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Texture;

class DrawList {
public:
    struct Command {
        enum class Kind : std::uint8_t { Clear, Clip, Triangles };
        Kind kind = Kind::Clear;
        Color color;
        std::optional<Rect> clip;
        const Texture* texture = nullptr;
        /// The texture's run-wide id (0: none): a pointer may be reused, an id never.
        std::uint64_t textureId = 0;
        std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };

    /// Empties the list for a frame on a target of this size; storage is kept.
    void Begin(int width, int height);
    void AddClear(Color color);
    void AddClip(const std::optional<Rect>& pixels);
    /// Copies the triangles; the texture must live until the list is drawn.
    void AddTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices, const Texture* texture);

    const std::vector<Command>& Commands() const { return m_commands; }
    std::span<const RenderVertex> Vertices(const Command& command) const;
    std::span<const int> Indices(const Command& command) const;

    /// Same target size, same commands, same vertices bit for bit.
    bool SamePicture(const DrawList& other) const;

private:
    int m_width = 0, m_height = 0;
    std::vector<Command> m_commands;
    std::vector<RenderVertex> m_vertices;
    std::vector<int> m_indices;
};

}  // namespace engine
