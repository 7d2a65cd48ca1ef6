#pragma once
// The app's single message overlay. This first form keeps the answer callback and the status-bar
// text and logs what it shows; the panel faces are laid out by the "MsgBoxPanel" template.
#include <any>
#include <string>

#include "app/SingletonComponent.h"
#include "engine/core/Ref.h"

enum class MsgType { MB_OK = 0, MB_OK_CANCEL = 1, MB_EXIT = 2, MB_RETRY = 3, MB_SELECT = 4 };

class MsgBox : public SingletonComponent<MsgBox> {
public:
    void ShowMsgBox(const std::string& text, MsgType type, engine::SceneObject* target = nullptr,
                    const std::string& functionName = {}, std::any value = {});
    /// Shown only in developer builds; release builds show nothing.
    void Admin_ShowMsgBox(const std::string& text, MsgType type, engine::SceneObject* target = nullptr,
                          const std::string& functionName = {}, std::any value = {});
    void ShowStatusBar(const std::string& str, float timeE);
    void Admin_ShowStatusBar(const std::string& str, float timeE) { ShowStatusBar(str, timeE); }

    /// The OK answer: delivers the callback to every component of the target that has it.
    void OnClickOk();
    void OnClickCancel();

    bool IsBoxVisible() const { return m_bBoxVisible; }
    const std::string& BoxText() const { return m_strBoxText; }
    const std::string& StatusText() const { return m_strStatus; }
    float StatusTimeLeft() const { return _ElapseTime; }

    static inline engine::Ref<engine::SceneObject> _target;
    static inline std::string _functionName;
    static inline std::any _value;
    static inline MsgType _curType = MsgType::MB_OK;

private:
    void Update() override;

    bool m_bBoxVisible = false;
    std::string m_strBoxText;
    std::string m_strStatus;
    float _ElapseTime = 0;
};
