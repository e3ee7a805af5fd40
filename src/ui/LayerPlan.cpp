/*
 * Splits the form's controls, numbered in paint order, into a base span that ends at the first
 * control changed outside layout and a top span that starts after the last such control's numbers,
 * and joins the top span's client areas. The plan is cached until ChangedOutsideLayout records a
 * new control or LaidOut counts another layout.
 */
#include "ui/LayerPlan.h"

#include <algorithm>
#include <utility>

#include "ui/Control.h"

namespace ui {

namespace {

// Calls visit(control, number) for every control and its children, in paint order.
template <class Visit>
std::size_t EachInPaintOrder(const std::vector<TControl*>& controls, Visit&& visit) {
  std::size_t number = kFirstControl;
  const auto walk = [&](const auto& self, const TControl& control) -> void {
    visit(control, number++);
    for (const TControl* child : control.Controls()) self(self, *child);
  };
  for (const TControl* control : controls) walk(walk, *control);
  return number;
}

}  // namespace

void TLayerPlanner::ChangedOutsideLayout(const TControl& control) {
  // Each control is recorded once, so a repeated change keeps the cached plan.
  if (Changing(control)) return;
  changing_.push_back(&control);
  plan_.reset();
}

void TLayerPlanner::LaidOut() {
  // The next plan carries the new layout count.
  ++layout_;
  plan_.reset();
}

bool TLayerPlanner::Changing(const TControl& control) const {
  return std::ranges::find(changing_, &control) != changing_.end();
}

TLayerPlan TLayerPlanner::Plan(const std::vector<TControl*>& controls) const {
  if (!plan_) plan_ = MakePlan(controls);
  return *plan_;
}

TLayerPlan TLayerPlanner::MakePlan(const std::vector<TControl*>& controls) const {
  TLayerPlan plan;
  plan.Layout = layout_;
  std::size_t baseEnd = SIZE_MAX, topBegin = 0;
  plan.End = EachInPaintOrder(controls, [&](const TControl& control, std::size_t number) {
    if (!Changing(control)) return;
    baseEnd = std::min(baseEnd, number);
    // For example, a changing control numbered 3 with TreeSize 2 gives topBegin 5.
    topBegin = std::max(topBegin, number + control.TreeSize());
  });
  // Without a control that changes, all of it is base.
  plan.BaseEnd = std::min(baseEnd, plan.End);
  plan.TopBegin = baseEnd == SIZE_MAX ? plan.End : topBegin;
  EachInPaintOrder(controls, [&](const TControl& control, std::size_t number) {
    if (number >= plan.TopBegin) plan.TopArea = Union(plan.TopArea, control.ClientArea());
  });
  return plan;
}

}  // namespace ui
