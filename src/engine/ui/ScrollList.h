#pragma once
// A scrollable list: rows are objects created from a template under the content object, in
// order; the scroll position runs from 0 (the first row at the top) to 1 (the end shown).
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {

class ScrollList : public Component {
 public:
  // The rows' parent; the list's own object when empty.
  Ref<Object> content;
  // The template AddRow() uses.
  TemplateRef rowTemplate;

  Object& contentObject() const;

  // Creates a row from `row` as the last child of the content object (at the template's local
  // position); nullptr (logged) when there is no template.
  Object* AddRow(const TemplateRef& row);
  Object* AddRow();
  // Destroys every row. The objects go at the end of the frame, as every destruction, but rows()
  // no longer lists them from now on.
  void Clear();
  // The content object's children that are not being destroyed, in order.
  std::vector<Object*> rows() const;

  float scrollPosition() const { return scrollPosition_; }
  // Clamped to 0..1; a non-finite value is refused (logged).
  void SetScrollPosition(float position);
  void ScrollToStart() { scrollPosition_ = 0.f; }
  void ScrollToEnd() { scrollPosition_ = 1.f; }

 private:
  bool Clearing(const Object& row) const;
  float scrollPosition_ = 0.f;
  std::vector<Ref<Object>> cleared_;  // destroyed by Clear, still children until the frame ends
};

}  // namespace engine::ui
