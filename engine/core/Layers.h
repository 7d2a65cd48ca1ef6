#pragma once
// Named object layers (0..31) and masks over them.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    /// The layer of that name, or -1.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    /// Names a layer; "Default" is layer 0 from the start.
    static void Define(int layer, std::string name);
    /// Mask of the named layers; unknown names are left out.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
