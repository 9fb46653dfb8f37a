/*
 * Turns a canvas into a flat list of rectangles in canvas units, and maps such units to window
 * pixels and back. CollectElements lists the canvas object first and lets a Walker go down the
 * children depth first, so a parent's index is known before its children need it. On the way down
 * the walker carries the vertical slide offset and the state of the parent's machine, which can
 * hide or move a panel together with all that is below it.
 */
#include "desktop/UiLayout.h"

#include <algorithm>
#include <array>

#include "engine/anim/StateMachine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace desktop {

using engine::Object;
using engine::Vector2;
using engine::ui::Rect;

// The smaller ratio wins, so the whole reference area fits: 1920x1080 in a 1280x1024 window gives
// min(0.667, 0.948) = 0.667 and bars above and below. Sizes are raised to at least 1, which keeps
// the scale above 0 for a minimized window.
CanvasView CanvasView::Fit(const Vector2& reference, int windowWidth, int windowHeight) {
  CanvasView v;
  const float w = static_cast<float>(std::max(windowWidth, 1));
  const float h = static_cast<float>(std::max(windowHeight, 1));
  v.scale = std::min(w / std::max(reference.x, 1.f), h / std::max(reference.y, 1.f));
  v.centerX = w * 0.5f;
  v.centerY = h * 0.5f;
  return v;
}

Vector2 CanvasView::ToWindow(const Vector2& p) const { return {centerX + p.x * scale, centerY - p.y * scale}; }

PixelRect CanvasView::ToWindow(const Rect& r) const {
  // With y up the top edge is max.y, which becomes the smaller y in the window.
  const Vector2 topLeft = ToWindow(Vector2(r.min.x, r.max.y));
  return {topLeft.x, topLeft.y, r.size().x * scale, r.size().y * scale};
}

Vector2 CanvasView::ToCanvas(float x, float y) const {
  // A view filled in by hand may have scale 0; 1 stands in to avoid the division by zero.
  const float s = scale > 0.f ? scale : 1.f;
  return {(x - centerX) / s, (centerY - y) / s};
}

namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A picture without a control or canvas of its own: what a showing or hiding state moves.
bool IsPlainPanel(const Object& o) {
  const auto* image = o.GetComponent<engine::ui::Image>();
  return image && image->enabled() && !o.GetComponent<engine::ui::Selectable>() &&
         !o.GetComponent<engine::ui::Canvas>();
}

struct StateOfMachine {
  StateVisibility visibility = StateVisibility::Unchanged;
  float slide = 0.f;  // 0..1 of the way still to travel when sliding in
};

StateOfMachine MachineState(const Object& o) {
  const auto* machine = o.GetComponent<engine::StateMachine>();
  if (!machine || !machine->enabled() || machine->layerCount() < 1) return {};
  const engine::StateInfo info = machine->GetCurrentStateInfo(0);
  if (!info.valid()) return {};
  StateOfMachine s;
  s.visibility = VisibilityOfState(info.name);
  // Only the first pass of a state that does not loop slides; afterwards the panel rests at its
  // laid-out place.
  if (s.visibility == StateVisibility::Shown && !info.loop && info.normalizedTime < 1.f) {
    const float t = std::clamp(info.normalizedTime, 0.f, 1.f);
    // The share of the way left falls fast and then slowly: 1 at the start, 0.25 halfway, 0 at the
    // end.
    s.slide = (1.f - t) * (1.f - t);  // eased out
  }
  return s;
}

// How far a panel travels to leave the canvas through its nearer top or bottom edge (signed, y up).
float SlideDistance(const Rect& panel, const Vector2& reference) {
  // For a reference height of 1080, a panel from y 100 to 300 has its centre above 0 and travels
  // 540 - 100 = 440 up, which puts its lower edge on the canvas's top edge.
  const float half = reference.y * 0.5f;
  return panel.center().y >= 0.f ? half - panel.min.y : -(panel.max.y + half);
}

template <class T>
const T* Enabled(const Object& o) {
  const T* c = o.GetComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

// The label a control shows: a text on itself, else the first one below it.
const engine::ui::Text* LabelOf(Object& o) {
  if (const auto* t = Enabled<engine::ui::Text>(o)) return t;
  for (engine::Transform* child : o.transform().children())
    if (child->object().activeSelf())
      if (const auto* t = Enabled<engine::ui::Text>(child->object())) return t;
  return nullptr;
}

// A label of 100x40 gives max(148, 160) = 160 by max(60, 56) = 60, and a toggle is widened by its
// height to 220. The plate is then cut to the model's rectangle, so it never grows beyond it, and
// keeps its centre. Without a label or a measure the minimum size applies.
Rect LabelPlate(Object& o, const Rect& modelRect, const TextMeasure& measure) {
  Vector2 size{0.f, 0.f};
  if (const auto* label = LabelOf(o); label && measure) size = measure(*label);
  float w = std::max(size.x + kPlatePadX, kPlateMinWidth);
  float h = std::max(size.y + kPlatePadY, kPlateMinHeight);
  if (o.GetComponent<engine::ui::Toggle>()) w += h;  // room for the check box
  const Vector2 c = modelRect.center();
  const Vector2 half{std::min(w, modelRect.size().x) * 0.5f, std::min(h, modelRect.size().y) * 0.5f};
  return Rect{c - half, c + half};
}

struct Walker {
  const Vector2 reference;
  const TextMeasure& measure;
  std::vector<UiElement>& out;

  // Appends o and its visible descendants to out. offsetY is the sum of the slides of the panels
  // above; parentMachine and parentIsPanel describe the direct parent only.
  void Visit(Object& o, int parent, float offsetY, StateOfMachine parentMachine, bool parentIsPanel) {
    if (!o.activeSelf() || o.destroyPending()) return;
    const engine::Vector3& scale = o.transform().localScale();
    if (scale.x == 0.f || scale.y == 0.f) return;

    Rect rect = engine::ui::UIRect::CanvasRectOf(o);
    const bool control = o.GetComponent<engine::ui::Selectable>() != nullptr;
    if (control && !o.GetComponent<engine::ui::UIRect>()) rect = LabelPlate(o, rect, measure);

    // A hiding or showing state of this object's machine governs this object when it is a plain
    // panel, and its plain-panel children otherwise.
    const StateOfMachine own = MachineState(o);
    const bool panel = IsPlainPanel(o);
    // The object's own state comes first. A parent's state counts only when the parent is no plain
    // panel itself, as otherwise it has already been applied to the parent and would move this
    // panel twice.
    StateOfMachine governing;
    if (own.visibility != StateVisibility::Unchanged && panel) governing = own;
    else if (parentMachine.visibility != StateVisibility::Unchanged && !parentIsPanel && panel) governing = parentMachine;
    // Returning before the push leaves out the whole subtree.
    if (governing.visibility == StateVisibility::Hidden) return;
    if (governing.slide > 0.f) offsetY += governing.slide * SlideDistance(rect, reference);

    rect.min.y += offsetY;
    rect.max.y += offsetY;
    // Taken before the push, so it is this element's own index, which the children get as their
    // parent.
    const int index = static_cast<int>(out.size());
    out.push_back({&o, rect, parent});
    for (engine::Transform* child : o.transform().children()) {
      Object& c = child->object();
      if (c.GetComponent<engine::ui::Canvas>()) continue;
      // The children get this object's own state and not the one that governed it, so a machine
      // reaches one level down. The offset goes on to all levels, so that a panel's contents
      // travel with it.
      Visit(c, index, offsetY, own, panel);
    }
  }
};

}  // namespace

StateVisibility VisibilityOfState(std::string_view name) {
  static constexpr std::array<std::string_view, 6> kShown = {"In", "On", "Shown", "Show", "Open", "Opened"};
  static constexpr std::array<std::string_view, 6> kHidden = {"Out", "Off", "Hidden", "Hide", "Closed", "Close"};
  // Endings are compared with case: "PanelIn" shows, while "Begin" matches nothing and leaves the
  // panel as it is.
  for (auto s : kHidden)
    if (EndsWith(name, s)) return StateVisibility::Hidden;
  for (auto s : kShown)
    if (EndsWith(name, s)) return StateVisibility::Shown;
  return StateVisibility::Unchanged;
}

std::vector<UiElement> CollectElements(const engine::ui::Canvas& canvas, const TextMeasure& measure) {
  std::vector<UiElement> out;
  Object& root = canvas.object();
  if (!root.activeInHierarchy() || !canvas.enabled()) return out;
  Walker walker{canvas.referenceResolution(), measure, out};
  const StateOfMachine own = MachineState(root);
  const bool panel = IsPlainPanel(root);
  // The canvas object draws its own picture too (a full-screen backdrop), unless its state hides it.
  if (panel && own.visibility == StateVisibility::Hidden) return out;
  // The canvas object takes index 0, which the loop below passes as the parent of its direct
  // children.
  out.push_back({&root, engine::ui::UIRect::CanvasRectOf(root), -1});
  for (engine::Transform* child : root.transform().children()) {
    Object& c = child->object();
    if (c.GetComponent<engine::ui::Canvas>()) continue;
    walker.Visit(c, 0, 0.f, own, panel);
  }
  return out;
}

}  // namespace desktop
