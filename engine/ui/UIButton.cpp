/*
 * Turns pointer events on buttons and toggles into a visible state and into named messages for
 * other objects. Both controls send through Deliver: a button's tap reaches it by way of OnUIClick
 * and Press, a toggle's by way of SetValue. State flags change first, then ApplyLook derives the
 * look from them, and a toggle delivers its messages last.
 */
#include "engine/ui/UIButton.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UISprite.h"

namespace engine::ui {

void Deliver(const ClickList& list, SceneObject* fallback, const std::any& value, const UnhandledClick& unhandled) {
    // A copy: a handler may change the list (a panel rebuilding its buttons).
    const ClickList entries = list;
    for (const ClickTarget& entry : entries) {
        // Resolved entry by entry, so a target destroyed by an earlier handler comes back null
        // here and is skipped.
        SceneObject* target = entry.Destination(fallback);
        if (!target || entry.method.empty()) continue;
        if (unhandled && !HasHandler(*target, entry.method)) unhandled(entry, *target);
        // Sent even after the unhandled hook ran: the hook observes and does not filter.
        SendMessage(target, entry.method, entry.argument.has_value() ? entry.argument : value);
    }
}

void UIButton::Awake() {
    if (const UIWidget* widget = GetComponent<UIWidget>(); widget && !m_normalColorSet) m_normalColor = widget->color();
    if (const UISprite* sprite = GetComponent<UISprite>(); sprite && m_normalSprite.empty()) {
        m_normalSprite = sprite->spriteName();
    }
    // Comes last because the look is computed from the normal colour and sprite captured above.
    ApplyLook();
}

void UIButton::SetInteractable(bool interactable) {
    m_interactable = interactable;
    if (!interactable) m_pressed = false;
    ApplyLook();
}

void UIButton::SetNormalColor(Color color) {
    m_normalColor = color;
    m_normalColorSet = true;
    ApplyLook();
}

void UIButton::SetLookSprites(std::string normal, std::string pressed, std::string disabled) {
    m_normalSprite = std::move(normal);
    m_pressedSprite = std::move(pressed);
    m_disabledSprite = std::move(disabled);
    ApplyLook();
}

void UIButton::ApplyLook() {
    UIWidget* widget = GetComponent<UIWidget>();
    if (!widget) return;
    // Disabled wins over pressed. Starting from the stored normal colour, not the widget's current
    // one, keeps repeated calls from darkening further: a normal red of 0.5 gives 0.39 while
    // pressed, each time.
    const Color look = !m_interactable ? m_disabledColor : m_pressed ? m_pressedColor : Color{1, 1, 1, 1};
    // The look multiplies the normal colour and keeps the widget's alpha (tweens fade it).
    widget->SetColor({m_normalColor.r * look.r, m_normalColor.g * look.g, m_normalColor.b * look.b, widget->alpha()});
    if (auto* sprite = dynamic_cast<UISprite*>(widget)) {
        const std::string& name = !m_interactable && !m_disabledSprite.empty() ? m_disabledSprite
                                  : m_pressed && !m_pressedSprite.empty()      ? m_pressedSprite
                                                                               : m_normalSprite;
        if (!name.empty()) sprite->SetSpriteName(name);
    }
}

void UIButton::OnUIPress(bool down) {
    m_pressed = down && m_interactable;
    ApplyLook();
}

void UIButton::OnUIClick() {
    if (m_interactable && IsActiveAndEnabled()) Press();
}

void UIButton::Press() {
    // The sound hook may destroy the button; self is then null and the click list is not touched.
    const Ref<UIButton> self(this);
    if (PressSound) PressSound(*this);
    if (self) Deliver(m_onClick, GetObject(), {}, [this](const ClickTarget& entry, const SceneObject& target) {
        ReportUnhandled(entry.method, target);
    });
}

// Keyed by method name alone: two targets lacking the same method give one warning, naming the
// first.
void UIButton::ReportUnhandled(const std::string& method, const SceneObject& target) {
    // A misspelt name in a layout fails silently otherwise; once is enough to find it.
    if (std::find(m_unhandledReported.begin(), m_unhandledReported.end(), method) != m_unhandledReported.end()) return;
    m_unhandledReported.push_back(method);
    Log::Warning("click handler not found: ", method, " on ", target.name());
}

void UIToggle::SetValue(bool on) {
    if (m_value == on) return;
    m_value = on;
    // Switching off skips this block, so the calls below do not recurse further. With A on and B
    // switched on in group 3, A delivers false before B delivers true.
    if (on && m_group != 0) {
        for (UIToggle* other : FindObjectsOfType<UIToggle>()) {
            if (other != this && other->m_group == m_group) other->SetValue(false);
        }
    }
    ApplyLook();
    Deliver(m_onChange, GetObject(), m_value);
}

void UIToggle::ApplyLook() {
    if (m_checkmark) m_checkmark->SetAlpha(m_value ? 1.0f : 0.0f);
}

// Tapping a grouped toggle that is already on ends at SetValue's equality check and delivers
// nothing.
void UIToggle::OnUIClick() {
    if (!IsActiveAndEnabled()) return;
    // A grouped toggle is switched off only by another of its group.
    SetValue(m_group != 0 ? true : !m_value);
}

}  // namespace engine::ui
