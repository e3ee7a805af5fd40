#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "ui/Types.h"
#include "ui/x11/FrameGeometry.h"

namespace ui::x11 {

// How a top-level window and the window manager agree on where it is and how large.
//
// The program speaks of the outer rectangle, frame included; X speaks of the client window.
// The frame comes from _NET_FRAME_EXTENTS (EWMH), which a manager that supports
// _NET_REQUEST_FRAME_EXTENTS sets before the window is mapped, so that the first placement
// can count it. Until the window is reparented into a frame it stands where the frame's
// corner will go (north-west gravity); once it is, its position is the frame's plus the frame.
//
// A configure request (ICCCM 4.1.5) is answered by the server's own ConfigureNotify while the
// window is unmanaged, and by the manager's synthetic one, in root coordinates, once managed;
// the server's notices about a managed window carry coordinates in the frame, so the root
// position is then asked for. The manager may refuse or change the size; the form is then
// told what it got, even when that equals what it was told before. A manager that sends no
// synthetic notice is taken to have answered once the server's notices stop for a quiet
// spell. With no answer within the answer timeout the form goes on with what it asked for,
// and the answer, when it comes late, must not pass for the answer to a newer request.
class GeometryNegotiation {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kAnswerTimeout = std::chrono::milliseconds(500);
  static constexpr Clock::duration kQuietSpell = std::chrono::milliseconds(50);

  struct Position {
    int X = 0;
    int Y = 0;
  };

  // What the negotiation sends to the server and reports to the form.
  class Link {
   public:
    // A configure request for the client window; its position too when `move`.
    virtual void SendConfigure(const ClientGeometry& request, bool move) = 0;
    virtual void SendNormalHints(bool placedByProgram, const MinimumSize& minimum) = 0;
    // The client window's top-left corner in root coordinates, as the server says now.
    virtual Position RootPosition() = 0;
    // Takes notices as they come until `done` holds or `timeout` passes; false on timeout.
    virtual bool WaitUntil(const std::function<bool()>& done, Clock::duration timeout) = 0;
    virtual Clock::time_point Now() const = 0;
    virtual void BoundsChanged(const TWindowRect& outer) = 0;

   protected:
    ~Link() = default;
  };

  // A ConfigureNotify: the server's, or the manager's synthetic one.
  struct ConfigureNotice {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool FromManager = false;
  };

  GeometryNegotiation(Link& link, double scale, const ClientGeometry& initial);

  // Before the window is mapped: waits for the frame estimate if one was requested, gives the
  // manager the size hints, and from then on reports changes to the form.
  void Begin(bool frameEstimateRequested);
  bool Reporting() const { return reporting_; }

  // The program's requests. Each waits for its answer, which is then reported.
  void SetBounds(const TWindowRect& outer);
  void SetClientSize(std::int32_t width, std::int32_t height);

  // The notices.
  void Configured(const ConfigureNotice& notice);
  // `x` and `y` are the position in the new parent.
  void Reparented(bool intoFrame, int x, int y);
  void FrameExtentsChanged(const FrameExtents& frame);

 private:
  TWindowRect Outer() const { return OuterRect(client_, frame_, framed_); }
  void Reconfigure(const TWindowRect& target, bool move);
  void SendNormalHints();
  void FindRootPosition();
  void ReportBounds();

  Link& link_;
  const double scale_;
  ClientGeometry client_;
  FrameExtents frame_;
  bool framed_ = false;
  bool placed_ = false;
  // The outer rectangle the program last asked for, unless it asked for a client size since.
  std::optional<TWindowRect> requestedOuter_;
  // Set when the server or the manager has answered a configure request.
  bool answered_ = false;
  // Configure notices received, to tell whether any came while waiting.
  int notices_ = 0;
  // The size of a request whose answer came too late to wait for; that answer, when it
  // comes, must not pass for the answer to a newer request.
  std::optional<std::pair<int, int>> unanswered_;
  // What the form was last told; it starts, as the form does, with an empty rectangle.
  TWindowRect reported_;
  // The form hears nothing while it is still making this window.
  bool reporting_ = false;
};

}  // namespace ui::x11
