#pragma once
// House ads on the screen: the full page (the promotion picture and a close button over a dimmed
// backdrop, closed by the button or the back key) and the banners as strips. Each is built when it
// shows and stays over scene changes until it is closed or hidden.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "platform/online/AdNetworks.h"

/// Over the scenes, the app's windows and the developer overlay; under the message box (depth
/// 1000), which can still ask over a page.
inline constexpr int kHouseAdDepth = 300;

/// On the full page's root: closes it once, by its button or the back key.
class HouseAdPage final : public engine::ComponentOf<HouseAdPage> {
public:
    HouseAdPage();
    void SetClosed(std::function<void(platform::online::CloseBy)> closed) { m_closed = std::move(closed); }
    /// Takes the page away and reports how, the first time only.
    void Close(platform::online::CloseBy by);
    void OnClickClose() { Close(platform::online::CloseBy::Button); }

private:
    void Update() override;
    std::function<void(platform::online::CloseBy)> m_closed;
    bool m_done = false;
};

class HouseAdOverlay final : public platform::online::AdPresenter {
public:
    /// The promotion pictures, one per full page in turn; none, or one that does not load, draws
    /// a plain card with the game's name (logged).
    void SetPictures(std::vector<std::string> paths);
    /// The picture the next full page shows; empty without pictures.
    const std::string& NextPicture() const;
    /// Whether a full page is up, or went this frame: its back key is then not the game's.
    static bool TakesBackKey();

    void ShowFullPage(const std::string& unitId,
                      std::function<void(platform::online::CloseBy)> closed) override;
    void RemoveFullPage(const std::string& unitId) override;
    void SetBannerVisible(const std::string& unitId, platform::online::BannerSize size,
                          bool visible) override;

private:
    // Every page still in a scene; a closed one stays until the end of its frame.
    static inline std::vector<engine::Ref<engine::SceneObject>> s_pages;
    std::vector<std::string> m_pictures;
    std::size_t m_nextPicture = 0;
    std::map<std::string, engine::Ref<engine::SceneObject>> m_pages;
    std::map<std::string, engine::Ref<engine::SceneObject>> m_banners;
};
