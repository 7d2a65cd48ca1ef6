/*
 * Opens a temporary panel of tappable rows for a control and writes the chosen text back to it.
 * Open builds the panel through Builder and gives each row, and the catcher behind them, a
 * PopupChoice pointing back to the list. A tap there calls SetValue, except from the catcher, and
 * then Close. m_list is the sole record of the open panel, and isOpen depends on it.
 */
#include "engine/ui/UIPopupList.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Builder.h"
#include "engine/ui/UIRoot.h"

namespace engine::ui {
namespace {

constexpr int kListDepth = 10000;  // above every panel the game makes

// A row of the open list, or the catcher around it (an empty choice closes the list).
class PopupChoice : public ComponentOf<PopupChoice>, public UIPointerHandler {
public:
    Ref<UIPopupList> owner;
    std::string item;
    bool closesOnly = false;
    void OnUIClick() override {
        UIPopupList* list = owner.Get();
        if (!list) return;
        // The value is set before closing, because Close destroys the panel that holds this row
        // and its item text. Choosing the current value again sends no message but still closes
        // the list.
        if (!closesOnly) list->SetValue(item);
        list->Close();
    }
};

}  // namespace

void UIPopupList::SetValue(const std::string& value) {
    if (m_value == value) return;
    m_value = value;
    ShowValue();
    Deliver(m_onChange, GetObject(), m_value);
}

void UIPopupList::ShowValue() {
    if (m_label) m_label->SetText(m_value);
}

void UIPopupList::OnUIClick() {
    if (!IsActiveAndEnabled()) return;
    if (isOpen()) {
        Close();
    } else {
        Open();
    }
}

void UIPopupList::Open() {
    // Discards a list that is already open, so a control has at most one and m_list never loses
    // track of a panel.
    Close();
    Builder ui;
    // A root object placed over the control, so the list shows wherever the control is.
    const Vec2 at = transform()->position().xy();
    const auto panel = ui.Panel(nullptr, {.name = name() + " List", .depth = kListDepth});
    m_list = panel->GetObject();
    // Depth -1 puts the catcher behind the rows, so a tap on a row reaches the row. Four times the
    // canvas size lets it cover the letterbox bars too.
    const auto catcher = ui.Widget(panel, {.name = "Catcher", .size = {UIRoot::kWidth * 4, UIRoot::kHeight * 4},
                                           .depth = -1, .raycastTarget = true});
    auto* closer = catcher->GetObject()->AddComponent<PopupChoice>();
    closer->owner = this;
    closer->closesOnly = true;
    const float height = m_itemSize.y;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // The first row sits one row height below the control: with the control at y 100 and
        // height 60, rows are at 40, then -20.
        const Vec2 pos{at.x, at.y - height * static_cast<float>(i + 1)};
        const auto row = ui.Sprite(panel, {.name = m_items[i], .pos = pos, .size = m_itemSize,
                                           .color = m_items[i] == m_value ? Color{0.85f, 0.9f, 1, 1} : Color{},
                                           .raycastTarget = true});
        ui.Label(row, {.name = "Label", .size = m_itemSize, .depth = 1, .text = m_items[i], .fontSize = m_fontSize,
                       .color = {0.1f, 0.1f, 0.1f, 1}, .overflow = TextOverflow::Shrink});
        auto* choice = row->GetObject()->AddComponent<PopupChoice>();
        choice->owner = this;
        choice->item = m_items[i];
    }
}

void UIPopupList::Close() {
    // The panel is a root object and not a child of the control, so it has to be destroyed
    // explicitly.
    if (SceneObject* list = m_list.Get()) Destroy(list);
    m_list.Reset();
}

}  // namespace engine::ui
