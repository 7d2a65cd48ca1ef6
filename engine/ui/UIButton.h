#pragma once
// Buttons and toggles: controls on an object whose widget (usually a sprite) takes the taps.
// The button tints that widget for its pressed and disabled looks, may swap its sprite, and on a
// click plays the press sound hook and delivers its click list.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Notification.h"
#include "engine/ui/UIEvents.h"
#include "engine/ui/UIWidget.h"

namespace engine::ui {

class UIButton : public ComponentOf<UIButton>, public UIPointerHandler {
public:
    ClickList& onClick() { return m_onClick; }
    const ClickList& onClick() const { return m_onClick; }
    void SetOnClick(ClickList list) { m_onClick = std::move(list); }

    /// A disabled button shows its disabled look and ignores taps.
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool interactable);
    bool pressed() const { return m_pressed; }

    Color normalColor() const { return m_normalColor; }
    void SetNormalColor(Color color);
    Color pressedColor() const { return m_pressedColor; }
    void SetPressedColor(Color color) { m_pressedColor = color; }
    Color disabledColor() const { return m_disabledColor; }
    void SetDisabledColor(Color color) { m_disabledColor = color; }
    /// Sprite names of the looks; empty keeps the normal sprite.
    void SetLookSprites(std::string normal, std::string pressed, std::string disabled);

    /// Runs for every click of every button before its click list (the game plays its click
    /// sound here).
    static inline std::function<void(UIButton&)> PressSound;

    /// The click as a tap would give it (also used by code that presses a button itself). A click
    /// entry whose target has no handler of its name is logged, once per button and name.
    void Press();

    void OnUIPress(bool down) override;
    void OnUIClick() override;

private:
    void Awake() override;
    void ApplyLook();
    void ReportUnhandled(const std::string& method, const SceneObject& target);

    ClickList m_onClick;
    std::vector<std::string> m_unhandledReported;
    bool m_interactable = true;
    bool m_pressed = false;
    Color m_normalColor{};
    bool m_normalColorSet = false;  // else Awake takes the widget's colour
    Color m_pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color m_disabledColor{0.5f, 0.5f, 0.5f, 1};
    std::string m_normalSprite, m_pressedSprite, m_disabledSprite;
};

/// On and off, optionally one of a group (a non-zero group: switching one on switches the others
/// of that group off). The checkmark widget is shown while on; onChange gets the new value.
class UIToggle : public ComponentOf<UIToggle>, public UIPointerHandler {
public:
    bool value() const { return m_value; }
    void SetValue(bool on);
    int group() const { return m_group; }
    void SetGroup(int group) { m_group = group; }
    const Ref<UIWidget>& checkmark() const { return m_checkmark; }
    void SetCheckmark(Ref<UIWidget> mark) { m_checkmark = std::move(mark); ApplyLook(); }
    ClickList& onChange() { return m_onChange; }
    void SetOnChange(ClickList list) { m_onChange = std::move(list); }

    void OnUIClick() override;

private:
    void ApplyLook();

    bool m_value = false;
    int m_group = 0;
    Ref<UIWidget> m_checkmark;
    ClickList m_onChange;
};

}  // namespace engine::ui
