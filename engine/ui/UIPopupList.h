#pragma once
// A choice of one among a few texts: a tap opens a list of the items below the control (in a
// panel above everything else, with a screen-wide catcher that closes it); a tap on an item makes
// it the value, shows it on the control's label and delivers onChange with the item's text.
#include <string>
#include <vector>

#include "engine/ui/UIEvents.h"
#include "engine/ui/UILabel.h"

namespace engine::ui {

class UIPopupList : public ComponentOf<UIPopupList>, public UIPointerHandler {
public:
    const std::vector<std::string>& items() const { return m_items; }
    void SetItems(std::vector<std::string> items) { m_items = std::move(items); }
    const std::string& value() const { return m_value; }
    /// Sets the value (any text; an item normally) and delivers onChange when it changes.
    void SetValue(const std::string& value);
    ClickList& onChange() { return m_onChange; }
    void SetOnChange(ClickList list) { m_onChange = std::move(list); }
    /// The label that shows the value (usually the control's child).
    void SetLabel(Ref<UILabel> label) { m_label = std::move(label); ShowValue(); }
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    Vec2 itemSize() const { return m_itemSize; }
    void SetItemSize(Vec2 size) { m_itemSize = size; }

    bool isOpen() const { return static_cast<bool>(m_list); }
    void Open();
    void Close();

    void OnUIClick() override;

private:
    void OnDisable() override { Close(); }
    void ShowValue();

    std::vector<std::string> m_items;
    std::string m_value;
    ClickList m_onChange;
    Ref<UILabel> m_label;
    Ref<SceneObject> m_list;
    int m_fontSize = 30;
    Vec2 m_itemSize{240, 60};
};

}  // namespace engine::ui
