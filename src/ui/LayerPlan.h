#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/PaintSpan.h"
#include "ui/Types.h"

namespace ui {

class TControl;

// How a window that keeps pictures between frames may split the form's picture, in paint
// order: the base, from the background to the first control that changes with time; the top,
// from just after the tree of the last such control; and what lies between, which is painted
// with every frame. Both kept pictures hold until the plan is another one.
struct TLayerPlan {
  std::size_t BaseEnd = 0;
  std::size_t TopBegin = 0;
  std::size_t End = 0;
  // What the top may cover, in client units; empty when nothing lies on top.
  TRectF TopArea;
  // Counts the form's layouts, after each of which anything may look different.
  std::uint64_t Layout = 0;

  TPaintSpan Base() const { return {0, BaseEnd}; }
  TPaintSpan Middle() const { return {BaseEnd, TopBegin}; }
  TPaintSpan Top() const { return {TopBegin, End}; }
  friend bool operator==(const TLayerPlan&, const TLayerPlan&) = default;
};

// The rule behind the plan: a control that changes outside a layout changes with time, like
// a hand, so it stays off the kept pictures, and so does everything painted between it and
// the other such controls.
class TLayerPlanner {
 public:
  void ChangedOutsideLayout(const TControl& control);
  // After a layout, or a control joining the form, anything may look different.
  void LaidOut();
  // For the form's top-level controls, numbered from 1 after the background. Worked out again
  // only after one of the calls above, since a window asks for it with every frame.
  TLayerPlan Plan(const std::vector<TControl*>& controls) const;

 private:
  bool Changing(const TControl& control) const;
  TLayerPlan MakePlan(const std::vector<TControl*>& controls) const;

  std::vector<const TControl*> changing_;
  std::uint64_t layout_ = 0;
  mutable std::optional<TLayerPlan> plan_;
};

}  // namespace ui
