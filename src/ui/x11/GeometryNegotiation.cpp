#include "ui/x11/GeometryNegotiation.h"

namespace ui::x11 {

GeometryNegotiation::GeometryNegotiation(Link& link, double scale, const ClientGeometry& initial)
    : link_(link), scale_(scale), client_(initial) {}

void GeometryNegotiation::Begin(bool frameEstimateRequested) {
  if (frameEstimateRequested)
    link_.WaitUntil([this] { return frame_ != FrameExtents{}; }, kAnswerTimeout);
  SendNormalHints();
  reporting_ = true;
}

void GeometryNegotiation::SetBounds(const TWindowRect& outer) {
  requestedOuter_ = outer;
  if (outer == Outer()) {
    reported_ = outer;  // the form holds its request, which is how things are
    return;
  }
  if (!placed_) {
    placed_ = true;
    SendNormalHints();
  }
  Reconfigure(outer, true);
}

void GeometryNegotiation::SetClientSize(std::int32_t width, std::int32_t height) {
  requestedOuter_.reset();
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
  link_.SendConfigure(request, move);
  answered_ = false;
  const int noticesBefore = notices_;
  const auto settled = [&] { return answered_ || Outer() == target; };
  // Not every manager follows its changes with a notice of its own, so a quiet spell after
  // the server's notices counts as the answer too.
  const Clock::time_point deadline = link_.Now() + kAnswerTimeout;
  for (int seen = notices_; !link_.WaitUntil(settled, kQuietSpell); seen = notices_) {
    if (notices_ != noticesBefore && notices_ == seen) break;
    if (link_.Now() >= deadline) break;
  }
  if (notices_ != noticesBefore || settled()) {
    // Reported once more if it was refused: the form may hold the request.
    const TWindowRect outer = Outer();
    if (outer != reported_ || outer != target) {
      reported_ = outer;
      link_.BoundsChanged(outer);
    }
    return;
  }
  // No answer yet: the form goes on with the request, not with the geometry it replaces,
  // so that its next request builds on this one. The answer is reported when it comes.
  unanswered_.emplace(request.Width, request.Height);
  if (target == reported_) return;
  reported_ = target;
  link_.BoundsChanged(target);
}

void GeometryNegotiation::SendNormalHints() {
  link_.SendNormalHints(placed_, MinimumClientSize(scale_, frame_));
}

void GeometryNegotiation::Configured(const ConfigureNotice& notice) {
  client_.Width = notice.Width;
  client_.Height = notice.Height;
  // A manager's notice about a window it does not manage yet only guesses at a frame.
  if (!notice.FromManager || framed_) {
    if (notice.FromManager == framed_) {
      client_.X = notice.X;
      client_.Y = notice.Y;
    } else {
      FindRootPosition();
    }
    // A late answer to a request given up on must not pass for that of a newer one.
    if (unanswered_ == std::pair{notice.Width, notice.Height}) {
      unanswered_.reset();
    } else {
      ++notices_;
      answered_ = answered_ || notice.FromManager == framed_;
    }
  }
  ReportBounds();
}

void GeometryNegotiation::Reparented(bool intoFrame, int x, int y) {
  framed_ = intoFrame;
  if (framed_) {
    FindRootPosition();
    // Until the manager has moved the client to its place in the frame, a notice follows.
    if (x != frame_.Left || y != frame_.Top) return;
  } else {
    client_.X = x;
    client_.Y = y;
  }
  ReportBounds();
}

void GeometryNegotiation::FrameExtentsChanged(const FrameExtents& frame) {
  const FrameExtents before = frame_;
  frame_ = frame;
  if (frame_ != before) SendNormalHints();
  // Not managed yet, the window makes room for the frame it will get within the outer
  // rectangle the program asked for.
  if (!framed_ && requestedOuter_) {
    const ClientGeometry fit = ClientRequest(*requestedOuter_, frame_);
    if (fit.Width != client_.Width || fit.Height != client_.Height) {
      link_.SendConfigure(fit, false);
      return;
    }
  }
  ReportBounds();
}

void GeometryNegotiation::FindRootPosition() {
  const Position root = link_.RootPosition();
  client_.X = root.X;
  client_.Y = root.Y;
}

void GeometryNegotiation::ReportBounds() {
  const TWindowRect outer = Outer();
  if (!reporting_ || outer == reported_) return;
  reported_ = outer;
  link_.BoundsChanged(outer);
}

}  // namespace ui::x11
