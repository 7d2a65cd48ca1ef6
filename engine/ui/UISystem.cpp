/*
 * Turns pointer input into widget callbacks and draws the widgets, both from one ordering:
 * DrawOrder sorts back to front, Draw walks it forwards and TopWidgetAt backwards, so what is seen
 * on top is also what is hit. The constructor hooks ProcessInput into the engine and Draw into the
 * render system. A press is remembered in m_pressed and m_dragTarget, may turn into a drag while
 * held, and ends in Release, which decides whether it was a click. The EventSystem gate narrows
 * hit testing only, not drawing.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UIWidget.h"

namespace engine::ui {
namespace {

// Systems nest: each remembers the one it replaced and puts it back when destroyed.
UISystem* g_current = nullptr;

// Panel depths from the outermost panel in, then the widget's depth, then its age. The panel
// depths of every widget lie in one list kept from frame to frame.
struct DrawKey {
    // Positions rather than pointers, because the shared list can reallocate while later keys are
    // still being added.
    std::size_t first, count;  // the widget's panel depths in the shared list
    int depth;
    std::uint64_t serial;
    UIWidget* widget;
};

std::vector<int>& PanelDepths() {
    static std::vector<int> depths;
    return depths;
}

// Walking up the panels yields the innermost depth first, so the part just added is reversed. A
// widget in a panel of depth 2 inside one of depth 0 adds 2, 0 and ends with 0, 2; a widget
// without a panel has count 0.
DrawKey KeyOf(UIWidget& w) {
    std::vector<int>& depths = PanelDepths();
    const std::size_t first = depths.size();
    for (const UIPanel* p = w.panel(); p; p = p->parentPanel()) depths.push_back(p->depth());
    std::reverse(depths.begin() + static_cast<std::ptrdiff_t>(first), depths.end());
    return {first, depths.size() - first, w.depth(), w.serial(), &w};
}

// A list that is the start of a longer one sorts first: {0} comes before {0, 2}, so a widget
// directly in the outer panel lies under those of the nested panel, whatever its own depth. Widget
// depth and serial decide only between equal lists, so separate panels of equal depths mix their
// widgets.
bool DrawsBefore(const DrawKey& a, const DrawKey& b) {
    const std::vector<int>& depths = PanelDepths();
    const auto pa = depths.begin() + static_cast<std::ptrdiff_t>(a.first);
    const auto pb = depths.begin() + static_cast<std::ptrdiff_t>(b.first);
    if (std::lexicographical_compare(pa, pa + static_cast<std::ptrdiff_t>(a.count), pb,
                                     pb + static_cast<std::ptrdiff_t>(b.count))) {
        return true;
    }
    if (!std::equal(pa, pa + static_cast<std::ptrdiff_t>(a.count), pb, pb + static_cast<std::ptrdiff_t>(b.count))) {
        return false;
    }
    return std::tie(a.depth, a.serial) < std::tie(b.depth, b.serial);
}

bool OnMessageBoxLayer(const UIWidget& w) {
    // One MessageBox panel anywhere up the chain is enough, so panels nested in a message box pass
    // the gate too.
    for (const UIPanel* p = w.panel(); p; p = p->parentPanel()) {
        if (p->inputLayer() == InputLayer::MessageBox) return true;
    }
    return false;
}

std::vector<UIPointerHandler*> HandlersOf(SceneObject* object) {
    std::vector<UIPointerHandler*> handlers;
    if (!object) return handlers;
    for (const auto& c : object->components()) {
        if (auto* h = dynamic_cast<UIPointerHandler*>(c.get()); h && c->IsActiveAndEnabled()) handlers.push_back(h);
    }
    return handlers;
}

// The nearest component at or above the object that scrolls.
Component* DragTargetOf(SceneObject* object) {
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->GetObject()->components()) {
            if (auto* h = dynamic_cast<UIPointerHandler*>(c.get()); h && h->WantsDrag() && c->IsActiveAndEnabled()) {
                return c.get();
            }
        }
    }
    return nullptr;
}

void FillRectPixels(RenderBackend& backend, float x, float y, float w, float h, Color color) {
    // Rounding can leave a sliver or a negative size where no bar is needed; half a pixel or less
    // is not drawn.
    if (w > 0.5f && h > 0.5f) backend.FillRect({x, y, w, h}, color);
}

}  // namespace

UISystem::UISystem(RenderSystem& render, UISystemOptions options)
    : m_render(render), m_engine(Engine::Current()), m_options(std::move(options)), m_previous(g_current) {
    // m_previous has already taken the old value in the initialiser list, so overwriting it here
    // loses nothing.
    g_current = this;
    Fonts::SetPreferredPath(m_options.fontPath);
    UIAtlas::SetShared(m_options.atlasPath.empty() ? nullptr : UIAtlas::Load(m_options.atlasPath));
    SceneObject* eventSystem = CreateObject("EventSystem");
    SceneManager::MarkSurvivor(eventSystem);
    m_eventSystem = eventSystem;
    m_inputHook = m_engine.AddInputHook([this] { ProcessInput(); });
    m_overlay = m_render.AddOverlay([this](RenderBackend& backend) { Draw(backend); });
}

UISystem::~UISystem() {
    // The engine or render system may have gone first. Only addresses are compared, so neither
    // reference is used unless its target is still the current one. The hooks capture this and
    // must not outlive it.
    if (Engine::HasCurrent() && &Engine::Current() == &m_engine) m_engine.RemoveHook(m_inputHook);
    if (RenderSystem::Current() == &m_render) m_render.RemoveOverlay(m_overlay);
    if (g_current == this) g_current = m_previous;
    // What a run set up goes with it, so the next run (a test's) starts clean.
    if (!g_current) {
        UIButton::PressSound = nullptr;
        UIAtlas::SetShared(nullptr);
    }
}

UISystem* UISystem::Current() { return g_current; }

bool UISystem::Gated() const {
    // If the object has been destroyed, there is no gate and all taps pass.
    const SceneObject* gate = m_eventSystem.Get();
    return gate && !gate->activeInHierarchy();
}

std::vector<UIWidget*> UISystem::DrawOrder() {
    std::vector<UIWidget*> order;
    DrawOrder(order);
    return order;
}

void UISystem::DrawOrder(std::vector<UIWidget*>& out) {
    static std::vector<DrawKey> keyed;  // kept: drawing sorts every frame
    keyed.clear();
    // Must be cleared together with the keys, whose positions point into this list.
    PanelDepths().clear();
    for (UIWidget* w : UIWidget::Live()) {
        if (w->IsActiveAndEnabled() && !w->GetObject()->IsDestroying()) keyed.push_back(KeyOf(*w));
    }
    std::sort(keyed.begin(), keyed.end(), DrawsBefore);
    out.clear();
    for (const DrawKey& key : keyed) out.push_back(key.widget);
}

UIWidget* UISystem::HitTest(Vec2 canvas) const { return TopWidgetAt(canvas, Gated()); }

UIWidget* UISystem::TopWidgetAt(Vec2 canvas, bool gated) {
    const std::vector<UIWidget*> order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        UIWidget* w = *it;
        if (!w->raycastTarget() || !w->HitTest(canvas)) continue;
        // A refused widget is passed over rather than ending the search, so a message box control
        // beneath it can still be hit.
        if (gated && !OnMessageBoxLayer(*w)) continue;
        return w;
    }
    return nullptr;
}

bool UISystem::ClickButton(const std::string& name) {
    for (UIButton* button : FindObjectsOfType<UIButton>()) {
        if (button->GetObject()->name() != name || !button->IsActiveAndEnabled() || !button->interactable()) continue;
        const UIWidget* area = button->GetComponent<UIWidget>();
        if (!area) continue;
        const Vec2 centre = area->canvasRect().Center();
        // Said now rather than lost silently: a tap there would not reach the button.
        const UIWidget* top = HitTest(centre);
        // The comparison is by object, so another widget on the button's own object counts as the
        // button. If the first usable match is blocked, later buttons of the same name are not
        // tried.
        if (!top || top->GetObject() != button->GetObject()) {
            Log::Warning("# click: button ", name, Gated() ? " is shut off with the EventSystem" : " is covered");
            return false;
        }
        // Only queued here; the press and release reach the button through ProcessInput.
        Input::QueueTap(UIRoot::CanvasToScreen(centre));
        return true;
    }
    Log::Warning("# click: no active button ", name);
    return false;
}

void UISystem::ProcessInput() {
    const InputState& input = Input::State();
    const Vec2 canvas = UIRoot::ScreenToCanvas(input.pointerPosition);
    if (input.pointerDown) {
        // A new press discards whatever was left of the one before, without callbacks.
        m_pressed.Reset();
        m_dragTarget.Reset();
        m_dragging = false;
        if (UIWidget* hit = HitTest(canvas)) {
            Input::ConsumePointer();
            m_pressed = hit->GetObject();
            m_dragTarget = DragTargetOf(hit->GetObject());
            m_pressStart = m_last = canvas;
            for (UIPointerHandler* h : HandlersOf(hit->GetObject())) h->OnUIPress(true);
        } else if (Gated() && TopWidgetAt(canvas, false)) {
            // A control shut off by the gate does nothing, but the world below it gets no tap either.
            Input::ConsumePointer();
        }
    }
    // Empty when the press missed the UI, so moves and releases that began in the world are
    // ignored here.
    if (!m_pressed) return;
    if (input.pointerHeld || input.pointerUp) {
        const Vec2 delta = canvas - m_last;
        // Updated before the threshold is reached too, so the drag starts without a jump. Moving 5
        // a frame with a threshold of 12, the third frame is 15 from the start and begins the
        // drag, but passes on a delta of 5.
        m_last = canvas;
        if (!m_dragging && m_dragTarget && (canvas - m_pressStart).Length() >= m_options.dragThreshold) {
            // The press turns into a drag of the scroll view: the pressed control lets go unclicked.
            m_dragging = true;
            for (UIPointerHandler* h : HandlersOf(m_pressed.Get())) {
                // Release calls OnUIPress(false) on the pressed object's handlers again, so a
                // handler must bear getting it twice in one drag.
                if (!h->WantsDrag()) h->OnUIPress(false);
            }
        }
        if (m_dragging && m_dragTarget && (delta.x != 0 || delta.y != 0)) {
            // The cast cannot give null: DragTargetOf returns only components that are pointer
            // handlers.
            dynamic_cast<UIPointerHandler*>(m_dragTarget.Get())->OnUIDrag(delta);
        }
    }
    if (input.pointerUp) Release(canvas);
}

void UISystem::Release(Vec2 canvas) {
    SceneObject* pressed = m_pressed.Get();
    const bool dragged = m_dragging;
    // The press state is cleared before the callbacks run, so they see no press in progress.
    m_pressed.Reset();
    m_dragging = false;
    if (dragged && m_dragTarget) dynamic_cast<UIPointerHandler*>(m_dragTarget.Get())->OnUIDragEnd();
    m_dragTarget.Reset();
    if (!pressed) return;
    // Becomes empty if a callback destroys the object; it is tested again before each click for
    // that reason.
    const Ref<SceneObject> keep(pressed);
    for (UIPointerHandler* h : HandlersOf(pressed)) h->OnUIPress(false);
    if (dragged || !keep) return;
    // A click needs the release over the control it started on.
    const UIWidget* over = HitTest(canvas);
    if (!over || over->GetObject() != pressed) return;
    for (UIPointerHandler* h : HandlersOf(pressed)) {
        if (keep) h->OnUIClick();
    }
}

void UISystem::Draw(RenderBackend& backend) const {
    const UIDrawContext context(backend, m_quadVertices, m_quadIndices);
    const UIPanel* clipping = nullptr;
    bool clipSet = false;
    DrawOrder(m_drawOrder);
    for (const UIWidget* w : m_drawOrder) {
        const UIPanel* owner = w->panel();
        if (!clipSet || owner != clipping) {
            // Quads queued so far belong to the old clip and must be drawn before it changes.
            // clipSet covers the first widget, whose owner may be null just like the initial value
            // of clipping.
            context.Flush();
            // The clipping panels above cut the widget (nested clips intersect).
            std::optional<Rect> clip;
            for (const UIPanel* p = owner; p; p = p->parentPanel()) {
                if (!p->clips()) continue;
                const Rect c = p->canvasClip();
                clip = clip ? Intersect(*clip, c) : c;
            }
            if (clip) {
                // Canvas y runs up and screen y down, so the canvas rectangle's upper left corner
                // becomes the screen rectangle's origin.
                const Vec2 a = UIRoot::CanvasToScreen({clip->x, clip->y + clip->height});
                const Vec2 b = UIRoot::CanvasToScreen({clip->x + clip->width, clip->y});
                backend.SetClipRect(Rect{a.x, a.y, b.x - a.x, b.y - a.y});
            } else {
                backend.SetClipRect(std::nullopt);
            }
            clipping = owner;
            clipSet = true;
        }
        w->Draw(context);
    }
    // The last batch still needs its clip; the bars after it must be drawn without one.
    context.Flush();
    backend.SetClipRect(std::nullopt);
    // Bars where the window is wider or taller than the canvas.
    const Rect view = UIRoot::Viewport();
    const float sw = static_cast<float>(backend.Width()), sh = static_cast<float>(backend.Height());
    const Color bars = m_options.letterboxColor;
    FillRectPixels(backend, 0, 0, view.x, sh, bars);
    FillRectPixels(backend, view.x + view.width, 0, sw - view.x - view.width, sh, bars);
    FillRectPixels(backend, 0, 0, sw, view.y, bars);
    FillRectPixels(backend, 0, view.y + view.height, sw, sh - view.y - view.height, bars);
}

}  // namespace engine::ui
