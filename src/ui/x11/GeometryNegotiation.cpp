#include "ui/x11/GeometryNegotiation.h"

namespace ui::x11 {

GeometryNegotiation::GeometryNegotiation(Link& link, double scale, const ClientGeometry& initial)
    : link_(link), scale_(scale), client_(initial) {}

void GeometryNegotiation::Begin(std::optional<FrameExtents> frameEstimate) {
  if (frameEstimate) frame_ = *frameEstimate;
  reporting_ = true;
}

void GeometryNegotiation::Created() {
  created_ = true;
  SendNormalHints();
}

void GeometryNegotiation::SetBounds(const TWindowRect& outer) {
  asked_ = outer;
  letGo_ = false;
  if (outer == Outer()) {
    // The form holds its request, which is how things are.
    reported_ = outer;
    reportedClient_ = {client_.Width, client_.Height};
    return;
  }
  if (!placed_) {
    placed_ = true;
    SendNormalHints();
  }
  Reconfigure(outer, true);
}

void GeometryNegotiation::SetClientSize(std::int32_t width, std::int32_t height) {
  asked_.reset();
  letGo_ = false;
  TWindowRect target = Outer();
  target.Width = OuterPixels(width, scale_, frame_.Left + frame_.Right);
  target.Height = OuterPixels(height, scale_, frame_.Top + frame_.Bottom);
  if (target == Outer()) {
    ReportBounds();
    return;
  }
  Reconfigure(target, false);
}

void GeometryNegotiation::Reconfigure(const TWindowRect& target, bool move) {
  const ClientGeometry request = ClientRequest(target, frame_);
  if (!created_) {
    client_.Width = request.Width;
    client_.Height = request.Height;
    if (move) {
      client_.X = request.X;
      client_.Y = request.Y;
    }
    ReportAnswer(target);
    return;
  }
  link_.SendConfigure(request, move);
  answered_ = false;
  requesting_ = true;
  const int noticesBefore = notices_;
  const auto settled = [&] { return answered_ || Outer() == target; };
  // Not every manager follows its changes with a notice of its own, so a quiet spell after
  // the server's notices counts as the answer too.
  const Clock::time_point deadline = link_.Now() + kAnswerTimeout;
  for (int seen = notices_; !link_.WaitUntil(settled, kQuietSpell); seen = notices_) {
    if (notices_ != noticesBefore && notices_ == seen) break;
    if (link_.Now() >= deadline) break;
  }
  requesting_ = false;
  if (notices_ != noticesBefore || settled()) {
    ReportAnswer(target);
    return;
  }
  // No answer yet: the form goes on with the request, not with the geometry it replaces,
  // so that its next request builds on this one. The answer is reported when it comes. The
  // request as sent, which X could carry, and not as asked.
  unanswered_.emplace(request.Width, request.Height);
  const TWindowRect sent{move ? request.X : target.Left, move ? request.Y : target.Top,
                         request.Width + frame_.Left + frame_.Right,
                         request.Height + frame_.Top + frame_.Bottom};
  Report(sent, {request.Width, request.Height});
}

// Reported once more if it was refused: the form may hold the request.
void GeometryNegotiation::ReportAnswer(const TWindowRect& target) {
  const TWindowRect outer = Outer();
  if (outer == reported_ && outer == target) return;
  reported_ = outer;
  reportedClient_ = {client_.Width, client_.Height};
  link_.BoundsChanged(outer);
}

// A resize only: north-west gravity keeps the frame's corner where it is, and weston takes no
// move from a client anyway.
bool GeometryNegotiation::FitIntoAskedSize() {
  if (!asked_) return false;
  const ClientGeometry fit = ClientRequest(*asked_, frame_);
  if (fit.Width == client_.Width && fit.Height == client_.Height) return false;
  link_.SendConfigure(fit, false);
  fitting_ = true;
  return true;
}

void GeometryNegotiation::SendNormalHints() {
  if (created_) link_.SendNormalHints(placed_, MinimumClientSize(scale_, frame_));
}

void GeometryNegotiation::Configured(const ConfigureNotice& notice) {
  const std::pair size{notice.Width, notice.Height};
  const bool resized = size != std::pair{client_.Width, client_.Height};
  client_.Width = notice.Width;
  client_.Height = notice.Height;
  bool answersUs = fitting_ || requesting_;
  // A manager's notice about a window it does not manage yet only guesses at a frame.
  if (!notice.FromManager || framed_) {
    if (notice.FromManager == framed_) {
      client_.X = notice.X;
      client_.Y = notice.Y;
    } else {
      FindRootPosition();
    }
    // A late answer to a request given up on must not pass for that of a newer one.
    if (unanswered_ == size) {
      unanswered_.reset();
      answersUs = true;
    } else {
      ++notices_;
      answered_ = answered_ || notice.FromManager == framed_;
    }
  }
  fitting_ = false;
  // Nothing but the user, or the manager on the user's behalf (maximising, tiling), resizes a
  // managed window unasked.
  if (resized && framed_ && !answersUs && !letGo_) asked_.reset();
  ReportBounds();
}

void GeometryNegotiation::Reparented(bool intoFrame, int x, int y,
                                     std::optional<FrameExtents> frame) {
  if (!intoFrame) {
    // The manager has let the window go, as openbox and xfwm4 do when they quit; what they
    // leave behind is not where the user saw the window.
    letGo_ = letGo_ || framed_;
    framed_ = false;
    client_.X = x;
    client_.Y = y;
    return;
  }
  framed_ = true;
  letGo_ = false;
  FindRootPosition();
  // KWin sets the extents only now: until it has, the new position has no frame to pair with.
  frameKnown_ = frame.has_value();
  if (!frameKnown_) return;
  frame_ = *frame;
  // Until the manager has moved the client to its place in the frame, a notice follows.
  if (!unmapped_ && !FitIntoAskedSize() && x == frame_.Left && y == frame_.Top) ReportBounds();
}

void GeometryNegotiation::FrameExtentsChanged(const FrameExtents& frame) {
  const FrameExtents before = frame_;
  frame_ = frame;
  frameKnown_ = true;
  if (frame_ != before) SendNormalHints();
  if (!letGo_ && !unmapped_ && !FitIntoAskedSize()) ReportBounds();
}

void GeometryNegotiation::Mapped() {
  unmapped_ = false;
  if (!letGo_ && frameKnown_ && !FitIntoAskedSize()) ReportBounds();
}

void GeometryNegotiation::FrameMoved() {
  if (!framed_) return;
  FindRootPosition();
  ReportBounds();
}

void GeometryNegotiation::FindRootPosition() {
  const Position root = link_.RootPosition();
  client_.X = root.X;
  client_.Y = root.Y;
}

void GeometryNegotiation::ReportBounds() {
  if (!reporting_ || letGo_ || unmapped_ || fitting_ || !frameKnown_) return;
  Report(Outer(), {client_.Width, client_.Height});
}

void GeometryNegotiation::Report(const TWindowRect& outer, std::pair<int, int> client) {
  const bool resized = outer.Width != reported_.Width || outer.Height != reported_.Height;
  const bool clientResized = client != reportedClient_;
  reportedClient_ = client;
  if (outer != reported_) {
    reported_ = outer;
    link_.BoundsChanged(outer);
  }
  if (clientResized && !resized && reporting_) link_.ClientAreaChanged();
}

}  // namespace ui::x11
