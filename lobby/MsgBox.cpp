/*
 * Keeps one message box and one timed status line as plain state. ShowMsgBox stores the callback
 * that OnClickOk later sends, replacing that of an earlier box, and Update counts the status time
 * down and then clears its text.
 */
#include "lobby/MsgBox.h"

#include "app/Define.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using engine::Log;

void MsgBox::ShowMsgBox(const std::string& text, MsgType type, engine::SceneObject* target,
                        const std::string& functionName, std::any value) {
    _target = engine::Ref<engine::SceneObject>(target);
    _functionName = functionName;
    _value = std::move(value);
    _curType = type;
    m_strBoxText = text;
    m_bBoxVisible = true;
    _ElapseTime = 0;
    Log::Info("> MsgBox : ", text);
}

void MsgBox::Admin_ShowMsgBox(const std::string& text, MsgType type, engine::SceneObject* target,
                              const std::string& functionName, std::any value) {
    if (!Define::READONLY_IS_ADMIN) return;
    ShowMsgBox(text, type, target, functionName, std::move(value));
}

void MsgBox::ShowStatusBar(const std::string& str, float timeE) {
    // A box still open is dropped here without its callback being sent.
    m_bBoxVisible = false;
    m_strStatus = str;
    _ElapseTime = timeE;
    Log::Info("> StatusBar : ", str);
}

void MsgBox::OnClickOk() {
    // Hidden before the callback goes out, so that a box opened by the callback itself stays
    // visible.
    m_bBoxVisible = false;
    if (_target && !_functionName.empty()) engine::SendMessage(_target.Get(), _functionName, _value);
}

void MsgBox::OnClickCancel() { m_bBoxVisible = false; }

void MsgBox::Update() {
    if (_ElapseTime <= 0) return;
    _ElapseTime -= engine::Time::DeltaTime();
    if (_ElapseTime <= 0) {
        _ElapseTime = 0;
        m_strStatus.clear();
    }
}
