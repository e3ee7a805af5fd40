// Which parts of the picture a window may keep between frames: the base up to the first
// control that changes with time, the top from just after the last one's tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/Elements.h"
#include "ui/LayerPlan.h"

namespace {

// Lets controls be parented and sized without a window. It ignores added controls and
// invalidations, never reports a control as unseen, and supplies fixed colours and a font family.
struct QuietHost : ui::ControlHost {
  // DefaultFontFamily returns a reference, so the name lives as a member rather than a temporary.
  std::string family = "Sans";
  void AddControl(ui::TControl&) override {}
  void InvalidateArea(const ui::TControl&, const ui::TRectF&) override {}
  bool InvalidateAllIfUnseen(const ui::TControl&) override { return false; }
  ui::TLookColors LookColors() const override { return ui::ColorsOf(ui::TLook::win8style); }
  const std::string& DefaultFontFamily() const override { return family; }
};

// Painted as 0 the background, 1 the panel, then its children 2 to 5 in a diagonal row.
struct Face {
  // owner must be declared before panel and children: members initialize in declaration order, and
  // their initializers call owner.MakeComponent.
  ui::TComponent owner{nullptr, "owner"};
  QuietHost host;
  ui::TPanel* panel = owner.MakeComponent<ui::TPanel>("Panel1");
  std::vector<ui::TControl*> children{
      owner.MakeComponent<ui::TCircle>("Circle1"), owner.MakeComponent<ui::TLine>("Line1"),
      owner.MakeComponent<ui::TLine>("Line2"), owner.MakeComponent<ui::TCircle>("Circle2")};
  // Only the panel is a root; Plan reaches the four children through it.
  std::vector<ui::TControl*> roots{panel};

  // Children sit at 0, 20, 40 and 60 on both axes, each 10 by 10, so no two overlap and every top
  // area is distinct.
  Face() {
    panel->SetParent(host);
    panel->SetWidth(100);
    panel->SetHeight(100);
    float at = 0;
    for (ui::TControl* child : children) {
      child->SetParent(*panel);
      child->SetPositionX(at);
      child->SetPositionY(at);
      child->SetWidth(10);
      child->SetHeight(10);
      at += 20;
    }
  }
  // Accepts 1 to 5: 1 is the panel, and 2 to 5 map to children[0] to children[3]. The background,
  // 0, has no control.
  ui::TControl& Numbered(std::size_t number) {
    return number == 1 ? *panel : *children[number - 2];
  }
  // Union of the client areas of controls number to 5, starting from a default TRectF. For number
  // 6 the loop does not run, which is what an empty top must equal.
  ui::TRectF AreaFrom(std::size_t number) {
    ui::TRectF area;
    for (; number <= 5; ++number) area = ui::Union(area, Numbered(number).ClientArea());
    return area;
  }
};

TEST(LayerPlan, TheBaseEndsAtTheFirstChangingControlAndTheTopBeginsAfterTheLast) {
  struct Case {
    const char* name;
    std::vector<std::size_t> changed;
    std::size_t baseEnd;
    std::size_t topBegin;
  };
  // baseEnd is the number of the first changed control, and topBegin is one past the last changed
  // control's subtree. Changing the panel (1) takes its children along, so the top begins at 6,
  // which is End for five controls plus the background.
  const Case cases[] = {
      {"nothing changes: all of it is base", {}, 6, 6},
      {"one control in the middle", {3}, 3, 4},
      {"two, the top after the later one", {3, 4}, 3, 5},
      {"two in the other order", {4, 2}, 2, 5},
      {"the last: nothing on top", {5}, 5, 6},
      {"a parent: its children go with it", {1}, 1, 6},
      {"the same control twice", {3, 3}, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Face face;
    ui::TLayerPlanner planner;
    for (const std::size_t number : c.changed) planner.ChangedOutsideLayout(face.Numbered(number));
    const ui::TLayerPlan plan = planner.Plan(face.roots);
    EXPECT_EQ(plan.End, 6U);
    EXPECT_EQ(plan.BaseEnd, c.baseEnd);
    EXPECT_EQ(plan.TopBegin, c.topBegin);
    EXPECT_EQ(plan.TopArea, face.AreaFrom(c.topBegin));
    EXPECT_EQ(plan.Base().Begin, 0U) << "the background is always base";
  }
}

TEST(LayerPlan, ALayoutMakesItAnotherPlanWithTheSameSplit) {
  Face face;
  ui::TLayerPlanner planner;
  planner.ChangedOutsideLayout(face.Numbered(3));
  const ui::TLayerPlan before = planner.Plan(face.roots);
  // Planning twice with nothing in between must give equal plans.
  EXPECT_EQ(planner.Plan(face.roots), before);
  planner.LaidOut();
  const ui::TLayerPlan after = planner.Plan(face.roots);
  // LaidOut makes the next plan differ from the one before while keeping the same split.
  EXPECT_NE(after, before);
  EXPECT_EQ(after.BaseEnd, before.BaseEnd);
  EXPECT_EQ(after.TopBegin, before.TopBegin);
}

// The top's area follows its controls where they stand now.
TEST(LayerPlan, TheTopsAreaIsWhereItsControlsStand) {
  Face face;
  ui::TLayerPlanner planner;
  planner.ChangedOutsideLayout(face.Numbered(4));
  // The move comes after the change was registered, yet TopArea must match Circle2's new place, so
  // Plan reads positions when it runs.
  face.Numbered(5).SetPositionX(80);
  EXPECT_EQ(planner.Plan(face.roots).TopArea, face.Numbered(5).ClientArea());
  EXPECT_GT(face.Numbered(5).ClientArea().Left, 70) << "it moved from 60 to 80";
}

}  // namespace
