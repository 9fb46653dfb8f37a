/*
 * Keeps list rows as child objects of the content object and finds them by walking its children,
 * so there is no separate row list to keep in step. Clear requests destruction and records the
 * rows in cleared_, which rows() consults to hide them while they are still children.
 */
#include "engine/ui/ScrollList.h"

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace engine::ui {

Object& ScrollList::contentObject() const {
  Object* c = content.get();
  return c ? *c : object();
}

Object* ScrollList::AddRow(const TemplateRef& row) {
  if (!row) {
    Log::Error("ScrollList '" + name() + "': no row template");
    return nullptr;
  }
  return Assets::Instantiate(row, &contentObject().transform());
}

Object* ScrollList::AddRow() { return AddRow(rowTemplate); }

void ScrollList::Clear() {
  // Drops references that no longer resolve, so repeated clears do not pile up old entries.
  std::erase_if(cleared_, [](const Ref<Object>& r) { return !r; });
  // rows() returns its own vector, so cleared_ can grow during the loop. Rows cleared earlier are
  // absent from it and are not destroyed twice.
  for (Object* row : rows()) {
    runtime().Destroy(row);
    cleared_.emplace_back(row);
  }
}

bool ScrollList::Clearing(const Object& row) const {
  for (const Ref<Object>& r : cleared_)
    if (r.get() == &row) return true;
  return false;
}

std::vector<Object*> ScrollList::rows() const {
  std::vector<Object*> out;
  for (Transform* child : contentObject().transform().children()) {
    Object& row = child->object();
    // The first test covers rows destroyed by other code, the second those given to Clear.
    if (!row.destroyPending() && !Clearing(row)) out.push_back(&row);
  }
  return out;
}

void ScrollList::SetScrollPosition(float position) {
  if (!std::isfinite(position)) return Log::Warning("ScrollList: refused a non-finite scroll position");
  scrollPosition_ = position < 0.f ? 0.f : position > 1.f ? 1.f : position;
}

}  // namespace engine::ui

using engine::ui::ScrollList;
ENGINE_REFLECT(ScrollList) {
  Field("content", &ScrollList::content);
  Field("rowTemplate", &ScrollList::rowTemplate);
  Property<float>(
      "scrollPosition", [](const ScrollList& s) { return s.scrollPosition(); },
      [](ScrollList& s, float position, std::string&) {
        s.SetScrollPosition(position);
        return true;
      });
  Method("SetScrollPosition", &ScrollList::SetScrollPosition);
  Method("ScrollToStart", &ScrollList::ScrollToStart);
  Method("ScrollToEnd", &ScrollList::ScrollToEnd);
}
