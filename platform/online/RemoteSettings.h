#pragma once
// Integer settings that may change without a new build (version gate, promotion choice). Values
// arrive later on the main loop; until then, and for keys the source lacks, the caller's default.
#include <functional>
#include <string_view>

namespace platform {

class RemoteSettings {
public:
    virtual ~RemoteSettings() = default;

    /// The current value of `key`, or `fallback` when no load has given it.
    [[nodiscard]] virtual int GetInt(std::string_view key, int fallback) const = 0;
    /// Called on the main loop after the first good load and after every change of the values.
    virtual void SetUpdateListener(std::function<void()> listener) = 0;
    /// Main loop, every frame: `nowSeconds` is the loop's clock; the source is checked when due.
    virtual void Update(double nowSeconds) = 0;
};

}  // namespace platform
