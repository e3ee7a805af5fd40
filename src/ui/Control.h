#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/Canvas.h"
#include "ui/Component.h"
#include "ui/Look.h"
#include "ui/PaintSpan.h"
#include "ui/Types.h"

namespace ui {

class TControl;

// The form that visible controls live in.
class ControlHost {
 public:
  virtual ~ControlHost() = default;
  virtual void AddControl(TControl& control) = 0;
  // An area of the client (client units) that must be painted again because `source` changed.
  virtual void InvalidateArea(const TControl& source, const TRectF& area) = 0;
  // While nobody can see the window, notes that `source` changed and has all of the client
  // painted once the window shows, and returns true; otherwise does nothing and returns false.
  virtual bool InvalidateAllIfUnseen(const TControl& source) = 0;
  virtual TLookColors LookColors() const = 0;
  virtual const std::string& DefaultFontFamily() const = 0;
};

enum class TAlignLayout { alNone, alClient };

// A visible element: a box at Position in its parent, turned by RotationAngle about
// RotationCenter (fractions of its own size). Children are painted after it, in order.
// Every setter does nothing when the value does not change; otherwise it marks what the
// control covered before and covers now for repainting.
class TControl : public TComponent {
 public:
  using TComponent::TComponent;

  void SetParent(ControlHost& form);
  void SetParent(TControl& parent);
  const std::vector<TControl*>& Controls() const { return children_; }

  TPointF Position() const { return position_; }
  void SetPositionX(float x);
  void SetPositionY(float y);
  float Width() const { return width_; }
  void SetWidth(float width);
  float Height() const { return height_; }
  void SetHeight(float height);
  float RotationAngle() const { return rotationAngle_; }
  void SetRotationAngle(float degrees);
  TPointF RotationCenter() const { return rotationCenter_; }
  void SetRotationCenter(TPointF fractions);
  TAlignLayout Align() const { return align_; }
  void SetAlign(TAlignLayout align);
  bool ClipChildren() const { return clipChildren_; }
  void SetClipChildren(bool clip);

  // Own box to parent, and own box to the form's client area.
  TMatrix LocalMatrix() const {
    if (!localMatrix_) localMatrix_ = MakeLocalMatrix();
    return *localMatrix_;
  }
  TMatrix ClientMatrix() const;
  // What this control and its children may paint, in client units.
  TRectF ClientArea() const;

  // This control and its children, numbered from `number` on, which ends past the last of them.
  // Only those within `span` paint, each inside its parents' transforms and clips.
  void PaintTree(Canvas& canvas, const TRectF& dirty, const TPaintSpan& span,
                 std::size_t& number) const;
  // This control and all below it.
  std::size_t TreeSize() const { return treeSize_; }

 protected:
  virtual void Paint(Canvas& canvas) const = 0;
  // Runs once the control sits on a form.
  virtual void Placed() {}
  ControlHost* Host() const { return host_; }

  // Applies a change that may alter what the control covers on screen.
  template <class Apply>
  void Change(Apply&& apply) {
    MarkForRepaint();
    apply();
    localMatrix_.reset();
    ForgetAreas();
    MarkForRepaint();
  }
  // Marks the control for repainting where it stands; for changes of look only.
  void MarkForRepaint() const;

 private:
  // Worked out once a change, when first asked for, since painting asks for it for every
  // dirty rectangle and a hidden window's turns never do.
  TMatrix MakeLocalMatrix() const;
  // What this control's change may have changed: its own area, its parents' and its children's.
  void ForgetAreas();
  TRectF OwnArea() const;
  TRectF ClipToParents(const TRectF& area) const;
  // What the parents that clip leave visible, none when none clips; worked out once for the
  // many pieces of a turned control.
  std::optional<TRectF> ParentsClip() const;
  static TRectF Clipped(const TRectF& area, const std::optional<TRectF>& clip);
  void Invalidate(const TRectF& area) const;
  // The areas MarkForRepaint marks where the control stands now, into marked_.
  void Cover() const;
  void Realign();
  void Attach(ControlHost& host);

  ControlHost* host_ = nullptr;
  TControl* parent_ = nullptr;
  std::vector<TControl*> children_;
  // Counted as children join, since every paint asks each control it passes.
  std::size_t treeSize_ = 1;
  TPointF position_;
  float width_ = 0;
  float height_ = 0;
  float rotationAngle_ = 0;
  TPointF rotationCenter_{0.5F, 0.5F};
  mutable std::optional<TMatrix> localMatrix_;
  mutable std::optional<TRectF> clientArea_;
  // What MarkForRepaint marked last, while the control stands where it stood: the areas a
  // turn marks after it are those the next turn marks before.
  mutable std::vector<TRectF> marked_;
  mutable bool markedHolds_ = false;
  TAlignLayout align_ = TAlignLayout::alNone;
  bool clipChildren_ = false;
};

}  // namespace ui
