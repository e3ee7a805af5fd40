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
// Until the window is made, when it is first shown, the program's requests simply give the
// geometry it will be made with.
//
// The rectangle the form holds is always the client's position on the root and the extents of
// the frame it has now (_NET_FRAME_EXTENTS, EWMH, or, from a manager that has none, such as
// weston, what its frame window holds around the client), taken as a pair: after the window is
// reparented into a frame nothing is reported until that frame's extents are known. Until the
// window is in a frame it stands where the frame's corner will go (north-west gravity); once
// it is, its position is the frame's plus the frame.
//
// The extents come at different times: before mapping from a manager that supports
// _NET_REQUEST_FRAME_EXTENTS (an estimate, which mutter at 200 % makes 14 pixels too tall),
// only after reparenting (KWin), or once a manager started after the window was mapped frames
// it (xfwm4, openbox under xsm). Whenever they become known or change, the client is resized
// so that the outer size is the one the program asked for, until the user resizes the window;
// a size the user chose is never changed. The answer to that resize is awaited before
// anything more is reported, so the form never holds the frame around the old client size.
// A manager that lets the window go (it reparents it to the root at its exit) changes nothing
// the form holds, until the program asks for a geometry or another manager frames it. Nor does
// what happens while the window is unmapped, which the program never does itself: openbox
// unmaps it at its exit, then moves it out of the frame and takes the extents away, and a
// manager that frames a window already mapped reparents it unmapped; what the form holds is
// brought up to date when the window is mapped again.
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
    // The client's size changed within an outer rectangle that did not.
    virtual void ClientAreaChanged() = 0;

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

  // With the manager's estimate of the frame, if it gave one: from then on the form hears of
  // every change.
  void Begin(std::optional<FrameExtents> frameEstimate);
  bool Reporting() const { return reporting_; }
  // Where the client window is to be made, and then where it is.
  const ClientGeometry& Client() const { return client_; }
  // The window has been made at Client(): the manager gets its size hints, and requests
  // go to the server from now on.
  void Created();

  // The program's requests. Each waits for its answer, which is then reported.
  void SetBounds(const TWindowRect& outer);
  void SetClientSize(std::int32_t width, std::int32_t height);

  // The notices.
  void Configured(const ConfigureNotice& notice);
  // `x` and `y` are the position in the new parent; `frame` the extents the window carries
  // then, unless the manager has yet to set them.
  void Reparented(bool intoFrame, int x, int y, std::optional<FrameExtents> frame);
  void FrameExtentsChanged(const FrameExtents& frame);
  void Mapped();
  // The frame moved, and the manager may not tell the client (weston does not).
  void FrameMoved();
  void Unmapped() { unmapped_ = true; }

 private:
  TWindowRect Outer() const { return OuterRect(client_, frame_, framed_); }
  void Reconfigure(const TWindowRect& target, bool move);
  void ReportAnswer(const TWindowRect& target);
  // Sends the resize that gives the outer size asked for; false when the window has it.
  bool FitIntoAskedSize();
  void SendNormalHints();
  void FindRootPosition();
  void ReportBounds();
  void Report(const TWindowRect& outer, std::pair<int, int> client);

  Link& link_;
  const double scale_;
  ClientGeometry client_;
  FrameExtents frame_;
  bool created_ = false;
  bool framed_ = false;
  // Whether the extents of the frame the window is in now are known.
  bool frameKnown_ = true;
  // Whether the manager let the window go: what the form holds stays.
  bool letGo_ = false;
  // Set from an unmapping of the window until it is mapped again.
  bool unmapped_ = false;
  bool placed_ = false;
  // The outer rectangle the program last asked for, unless it asked for a client size since
  // or the user resized the window.
  std::optional<TWindowRect> asked_;
  // Set from sending a resize that fits the window into asked_ until its answer comes.
  bool fitting_ = false;
  // Set while a request of the program's waits for its answer.
  bool requesting_ = false;
  // Set when the server or the manager has answered a configure request.
  bool answered_ = false;
  // Configure notices received, to tell whether any came while waiting.
  int notices_ = 0;
  // The size of a request whose answer came too late to wait for; that answer, when it
  // comes, must not pass for the answer to a newer request.
  std::optional<std::pair<int, int>> unanswered_;
  // What the form was last told; it starts, as the form does, with an empty rectangle. And
  // the client size then, to tell it of a new client area within the same rectangle.
  TWindowRect reported_;
  std::pair<int, int> reportedClient_;
  // The form hears nothing while it is still making this window.
  bool reporting_ = false;
};

}  // namespace ui::x11
