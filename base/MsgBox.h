#pragma once
// The app's single overlay for short messages. Three faces share one root, at most one visible:
// the message box (a text, one or two buttons and an answer sent by name), the status bar (a text
// that hides itself) and the waiting face (shown while the app waits, with a time-out). The
// loading overlay beside them fades a cover in and out. Every show request replaces what is up;
// nothing is queued. The scene objects come from the "MsgBoxPanel" template (scenes/ui).
#include <functional>
#include <any>
#include <array>
#include <optional>
#include <string>

#include "base/SingletonComponent.h"
#include "base/eString.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

enum class MsgType : int { MB_OK = 0, MB_OK_CANCEL = 1, MB_EXIT = 2, MB_RETRY = 3, MB_SELECT = 4 };

class MsgBox : public SingletonComponent<MsgBox> {
public:
    // The parts of each face, filled in by the layout.
    struct cBox {
        engine::Ref<engine::SceneObject> objOkBtn;
        engine::Ref<engine::ui::UILabel> labelOkBtnText;
        engine::Ref<engine::SceneObject> objCancelBtn;
        engine::Ref<engine::ui::UILabel> labelCancelBtnText;
        engine::Ref<engine::ui::UILabel> labelMsgText;
    };
    struct cBar {
        engine::Ref<engine::ui::UILabel> labelText;
        engine::Ref<engine::ui::UISprite> sprTextBg;
    };
    struct cWaiting {
        engine::Ref<engine::ui::UILabel> labelText;
        engine::Ref<engine::ui::UISprite> sprTextBg;
    };
    struct cLoading {
        /// Carries its own panel, whose alpha the fades drive.
        engine::Ref<engine::SceneObject> objRoot;
        engine::Ref<engine::ui::UILabel> labelText;
        engine::Ref<engine::ui::UISprite> sprTextBg;
    };
    enum Face { kFaceBox = 0, kFaceBar = 1, kFaceWaiting = 2 };

    MsgBox();

    void ShowMsgBox(const std::string& szMsg, MsgType type, engine::SceneObject* targetName = nullptr,
                    const std::string& funcName = {}, std::any value = {});
    void ShowMsgBox(eString eK, MsgType type, engine::SceneObject* targetName = nullptr,
                    const std::string& funcName = {}, std::any value = {});
    /// The box hides itself after timeE seconds without an answer.
    void ShowMsgBoxAutoHide(const std::string& szMsg, MsgType type, engine::SceneObject* targetName,
                            const std::string& funcName, std::any value, float timeE);
    void ShowMsgBoxAutoHide(eString eK, MsgType type, engine::SceneObject* targetName,
                            const std::string& funcName, std::any value, float timeE);
    /// Shown only in developer builds; release builds show nothing.
    void Admin_ShowMsgBox(const std::string& szMsg, MsgType type, engine::SceneObject* targetName = nullptr,
                          const std::string& funcName = {}, std::any value = {});

    void ShowStatusBar(const std::string& str, float timeE);
    void ShowStatusBar(eString eK, float timeE);
    /// A status bar that stays (1000 seconds) until replaced or hidden.
    void ShowStatusBarContinue(eString eK);
    void Admin_ShowStatusBar(const std::string& str, float timeE) { ShowStatusBar(str, timeE); }

    /// The waiting face, with a text when one is given; it resets itself after
    /// TIME_WAIT_SERVER_REPLY seconds.
    void Waiting(const std::optional<std::string>& str = std::nullopt);
    void OnInvokeResetWaiting();
    /// bAll is kept for the callers; every face hides.
    void HideMsg(bool bAll = false);
    bool IsActiveMsg() const;

    // Answers, wired to the box's OK and Cancel buttons and its close control.
    void OnClickOk();
    void OnClickCancel();
    void OnBaseCancel();

    /// Loading overlay in (then the text shows) and out; each lasts 1 / FADE_SPEED seconds.
    engine::Routine coFadeOut(std::string strText);
    engine::Routine coFadeIn();
    bool IsFadeOutStarted() const;

    bool IS_WAIT_SERVER() const { return m_bWaitServer; }
    void IS_WAIT_SERVER(bool waiting) { m_bWaitServer = waiting; }
    float ElapseTime() const { return _ElapseTime; }
    /// Which face is visible now, if the overlay is up.
    std::optional<Face> VisibleFace() const;
    /// The texts the box and the bar show now (empty without a layout).
    std::string BoxText() const;
    std::string StatusText() const;
    /// Whether the box is the face up now.
    bool IsBoxVisible() const { return VisibleFace() == kFaceBox; }

    engine::Ref<engine::SceneObject> objMsgRoot;
    std::array<engine::Ref<engine::SceneObject>, 3> objTab;
    cBox m_Box;
    cBar m_Bar;
    cWaiting m_Waiting;
    cLoading m_Loading;

    static inline engine::Ref<engine::SceneObject> _target;
    static inline std::string _functionName;
    static inline std::any _value;
    static inline MsgType _curType = MsgType::MB_OK;

    float _ElapseTime = 0;
    engine::Ref<engine::SceneObject> objEventSystem;
    static constexpr float TIME_WAIT_SERVER_REPLY = 6;
    float m_fGrapTimer = 0;
    static constexpr float FADE_SPEED = 3;

    /// Where the OK button sits beside Cancel; alone it is centred.
    static constexpr float kOkBesideCancelX = 105;
    /// Room around a status or waiting text on its background.
    static constexpr float kTextBgPadX = 24, kTextBgPadY = 12;
    static constexpr float kContinueSeconds = 1000;
    /// Lays the faces out on a box made without its template; filled by the start-up with the
    /// "MsgBoxPanel" layout.
    static inline std::function<void(MsgBox&)> LayoutFaces;

private:
    void Awake() override;
    void Update() override;
    void ShowFace(Face face);
    void PlaceButtons(MsgType type);
    void Deliver(const std::any& value) const;
    void SetLoadingAlpha(float alpha) const;
    static void FitTextBg(engine::ui::UILabel& label, engine::ui::UISprite& background);
    static std::string Text(eString id);

    bool m_bWaitServer = false;
};
