// The element tree's repaint bookkeeping, with no window behind it: which areas a change
// marks for repainting, and how a clipping parent bounds what its children may cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/Elements.h"

namespace {

// A form that only notes what its controls mark for repainting.
struct NotingHost : ui::ControlHost {
  std::vector<ui::TRectF> invalidated;
  bool unseen = false;
  std::vector<const ui::TControl*> changedUnseen;
  std::string family = "Sans";

  void AddControl(ui::TControl&) override {}
  void InvalidateArea(const ui::TControl&, const ui::TRectF& area) override {
    invalidated.push_back(area);
  }
  bool InvalidateAllIfUnseen(const ui::TControl& source) override {
    if (unseen) changedUnseen.push_back(&source);
    return unseen;
  }
  ui::TLookColors LookColors() const override { return ui::ColorsOf(ui::TLook::win8style); }
  const std::string& DefaultFontFamily() const override { return family; }
};

struct ElementModel : ::testing::Test {
  ui::TComponent owner{nullptr, "owner"};
  NotingHost host;
  ui::TPanel* panel = owner.MakeComponent<ui::TPanel>("Panel1");
  ui::TLine* line = owner.MakeComponent<ui::TLine>("Line1");
  ui::TText* text = owner.MakeComponent<ui::TText>("Text1");

  void SetUp() override {
    panel->SetParent(host);
    panel->SetWidth(100);
    panel->SetHeight(100);
    line->SetParent(*panel);
    line->SetPositionX(10);
    line->SetPositionY(10);
    line->SetWidth(20);
    line->SetHeight(10);
    text->SetParent(*panel);
    text->SetText("12");
    host.invalidated.clear();
  }
};

struct Unchanged {
  const char* name;
  std::function<void(ElementModel&)> set;
};

TEST_F(ElementModel, ASetterGivenTheValueItHoldsMarksNothing) {
  const Unchanged cases[] = {
      {"position x", [](ElementModel& t) { t.line->SetPositionX(10); }},
      {"position y", [](ElementModel& t) { t.line->SetPositionY(10); }},
      {"width", [](ElementModel& t) { t.line->SetWidth(20); }},
      {"height", [](ElementModel& t) { t.line->SetHeight(10); }},
      {"rotation angle", [](ElementModel& t) { t.line->SetRotationAngle(0); }},
      {"rotation centre",
       [](ElementModel& t) {
         t.line->SetRotationCenter({0.5F, 0.5F});
       }},
      {"clipping", [](ElementModel& t) { t.panel->SetClipChildren(false); }},
      {"stroke colour", [](ElementModel& t) { t.line->SetStrokeColor(ui::claBlack); }},
      {"stroke thickness", [](ElementModel& t) { t.line->SetStrokeThickness(1); }},
      {"text", [](ElementModel& t) { t.text->SetText("12"); }},
      {"text colour", [](ElementModel& t) { t.text->SetColor(ui::claBlack); }},
  };
  for (const Unchanged& c : cases) {
    c.set(*this);
    EXPECT_TRUE(host.invalidated.empty()) << c.name;
    host.invalidated.clear();
  }
}

TEST_F(ElementModel, AMoveMarksTheOldAndTheNewPlaceWithTheAntialiasingMargin) {
  line->SetPositionX(50);
  EXPECT_EQ(host.invalidated, (std::vector<ui::TRectF>{{9, 9, 31, 21}, {49, 9, 71, 21}}));
}

TEST_F(ElementModel, ALookChangeMarksOnlyWhereTheControlStands) {
  line->SetStrokeColor(ui::claRed);
  EXPECT_EQ(host.invalidated, (std::vector<ui::TRectF>{{9, 9, 31, 21}}));
}

TEST_F(ElementModel, ATurnMarksTheBoxesBeforeAndAfterTheTurn) {
  line->SetRotationAngle(90);  // about the box's centre (20, 15)
  ASSERT_EQ(host.invalidated.size(), 2U);
  EXPECT_EQ(host.invalidated[0], (ui::TRectF{9, 9, 31, 21}));
  const ui::TRectF turned = host.invalidated[1];
  EXPECT_NEAR(turned.Left, 14, 1e-4);
  EXPECT_NEAR(turned.Top, 4, 1e-4);
  EXPECT_NEAR(turned.Right, 26, 1e-4);
  EXPECT_NEAR(turned.Bottom, 26, 1e-4);
}

// A hand of a large face, turned 45 degrees: its bounding box is mostly empty dial.
TEST_F(ElementModel, ALongSlantedLineMarksPiecesAlongItself) {
  line->SetPositionX(0);
  line->SetPositionY(0);
  line->SetWidth(640);
  line->SetHeight(4);
  host.invalidated.clear();
  line->SetRotationAngle(45);
  // Level, its box wastes nothing and is marked whole; turned, in ten pieces of 64.
  ASSERT_EQ(host.invalidated.size(), 11U);
  EXPECT_EQ(host.invalidated[0], (ui::TRectF{-1, -1, 641, 5}));
  const std::vector<ui::TRectF> pieces(host.invalidated.begin() + 1, host.invalidated.end());
  const ui::TRectF whole = line->ClientArea();
  float marked = 0;
  for (const ui::TRectF& piece : pieces) {
    EXPECT_EQ(ui::Intersect(piece, whole), piece);
    marked += piece.Width() * piece.Height();
  }
  EXPECT_LT(marked, whole.Width() * whole.Height() / 5);
  // Every point of the stroke's middle lies in a piece.
  const ui::TMatrix matrix = line->ClientMatrix();
  for (float x = 0; x <= 640; x += 0.5F) {
    const ui::TPointF p = matrix.Map(x, 2);
    const bool covered = std::ranges::any_of(pieces, [p](const ui::TRectF& r) {
      return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
    });
    EXPECT_TRUE(covered) << "at " << x;
  }
}

// What a turn marks after it is what the next one marks before, unless something moved the
// control in between: its parent, or itself.
TEST_F(ElementModel, ATurnMarksBeforeItWhereTheControlStandsAfterAnyMoveSinceTheLastTurn) {
  line->SetRotationAngle(90);
  const ui::TRectF turned = host.invalidated.at(1);
  host.invalidated.clear();
  line->SetRotationAngle(0);
  EXPECT_EQ(host.invalidated.at(0), turned);

  const struct {
    const char* name;
    std::function<void()> move;
  } moves[] = {
      {"the parent", [this] { panel->SetPositionX(5); }},
      {"the control", [this] { line->SetPositionY(12); }},
      {"the parent's clip", [this] { panel->SetClipChildren(true); }},
  };
  for (const auto& m : moves) {
    m.move();
    const ui::TRectF standing = line->ClientArea();
    host.invalidated.clear();
    line->SetRotationAngle(line->RotationAngle() + 10);
    EXPECT_EQ(host.invalidated.at(0), standing) << m.name;
  }
}

TEST_F(ElementModel, AClippingParentBoundsWhatItsChildrenMark) {
  panel->SetClipChildren(true);
  host.invalidated.clear();
  line->SetPositionX(90);  // reaches 20 units past the panel's right edge
  EXPECT_EQ(host.invalidated, (std::vector<ui::TRectF>{{9, 9, 31, 21}, {89, 9, 100, 21}}));
  EXPECT_EQ(line->ClientArea(), (ui::TRectF{89, 9, 100, 21}));
}

TEST_F(ElementModel, ANonClippingParentCoversItsChildren) {
  line->SetPositionX(90);
  EXPECT_EQ(panel->ClientArea(), (ui::TRectF{-1, -1, 111, 101}));
  panel->SetClipChildren(true);
  EXPECT_EQ(panel->ClientArea(), (ui::TRectF{-1, -1, 101, 101}));
}

// A window nobody sees is painted whole once it shows: a turn tells the host which control
// changed, before and after, and works out no area.
TEST_F(ElementModel, ATurnWhileTheWindowIsUnseenMarksNoAreaButTellsWhatChanged) {
  host.unseen = true;
  line->SetRotationAngle(30);
  EXPECT_TRUE(host.invalidated.empty());
  EXPECT_EQ(host.changedUnseen, (std::vector<const ui::TControl*>{line, line}));
}

// Turns nobody saw leave a line where the last of them put it: once the window shows, it
// covers and marks what a twin turned there in sight does, and the turn after leaves that place.
TEST_F(ElementModel, TurnsWhileUnseenLeaveTheLineWhereTheLastPutIt) {
  ui::TLine* twin = owner.MakeComponent<ui::TLine>("Twin");
  twin->SetParent(*panel);
  twin->SetPositionX(10);
  twin->SetPositionY(10);
  twin->SetWidth(20);
  twin->SetHeight(10);
  line->SetRotationAngle(10);
  host.unseen = true;
  line->SetRotationAngle(30);
  line->SetRotationAngle(75);
  host.unseen = false;
  twin->SetRotationAngle(75);
  EXPECT_EQ(line->ClientArea(), twin->ClientArea());
  const auto markedByTurnTo120 = [&](ui::TLine& turned) {
    host.invalidated.clear();
    turned.SetRotationAngle(120);
    return host.invalidated;
  };
  EXPECT_EQ(markedByTurnTo120(*line), markedByTurnTo120(*twin));
}

TEST_F(ElementModel, NothingIsMarkedBeforeTheControlSitsOnAForm) {
  ui::TLine* loose = owner.MakeComponent<ui::TLine>("Loose");
  loose->SetWidth(10);
  loose->SetHeight(10);
  EXPECT_TRUE(host.invalidated.empty());
  loose->SetParent(*panel);
  EXPECT_EQ(host.invalidated, (std::vector<ui::TRectF>{{-1, -1, 11, 11}}));
}

}  // namespace
