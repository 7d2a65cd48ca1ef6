/*
 * Records a frame as a list of commands and later tells whether two recordings match. Begin
 * empties the list, then each Add call appends one command in call order. The geometry of all
 * triangle commands shares one vertex array and one index array, and a command keeps only its
 * offsets and counts, which Vertices and Indices turn back into views.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Texture.h"

namespace engine {
namespace {

// The offsets are not compared: they are sums of the earlier commands' counts, so they agree once
// all the commands before do.
bool SameCommand(const DrawList::Command& a, const DrawList::Command& b) {
    return a.kind == b.kind && a.color == b.color && a.clip == b.clip && a.textureId == b.textureId &&
           a.vertexCount == b.vertexCount && a.indexCount == b.indexCount;
}

// Bit for bit, so a vertex that is NaN somewhere still compares equal to itself.
template <class T>
bool SameBytes(std::span<const T> a, std::span<const T> b) {
    // The empty check keeps memcmp from being handed the null pointer an empty span may hold.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

}  // namespace

void DrawList::Begin(int width, int height) {
    m_width = width;
    m_height = height;
    m_commands.clear();
    m_vertices.clear();
    m_indices.clear();
}

void DrawList::AddClear(Color color) {
    Command command;
    command.kind = Command::Kind::Clear;
    command.color = color;
    m_commands.push_back(command);
}

void DrawList::AddClip(const std::optional<Rect>& pixels) {
    Command command;
    command.kind = Command::Kind::Clip;
    command.clip = pixels;
    m_commands.push_back(command);
}

void DrawList::AddTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                            const Texture* texture) {
    Command command;
    command.kind = Command::Kind::Triangles;
    command.texture = texture;
    command.textureId = texture ? texture->Id() : 0;
    // Offsets are taken before the inserts below: after a first batch of 4 vertices and 6 indices,
    // the next starts at 4 and 6. Index values are copied unshifted, so they count from the
    // command's own first vertex.
    command.firstVertex = static_cast<std::uint32_t>(m_vertices.size());
    command.vertexCount = static_cast<std::uint32_t>(vertices.size());
    command.firstIndex = static_cast<std::uint32_t>(m_indices.size());
    command.indexCount = static_cast<std::uint32_t>(indices.size());
    m_commands.push_back(command);
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    m_indices.insert(m_indices.end(), indices.begin(), indices.end());
}

// The view points into the list's storage, so a later AddTriangles or Begin may invalidate it.
std::span<const RenderVertex> DrawList::Vertices(const Command& command) const {
    return std::span(m_vertices).subspan(command.firstVertex, command.vertexCount);
}

std::span<const int> DrawList::Indices(const Command& command) const {
    return std::span(m_indices).subspan(command.firstIndex, command.indexCount);
}

bool DrawList::SamePicture(const DrawList& other) const {
    return m_width == other.m_width && m_height == other.m_height &&
           std::equal(m_commands.begin(), m_commands.end(), other.m_commands.begin(), other.m_commands.end(),
                      SameCommand) &&
           SameBytes<RenderVertex>(m_vertices, other.m_vertices) && SameBytes<int>(m_indices, other.m_indices);
}

}  // namespace engine
