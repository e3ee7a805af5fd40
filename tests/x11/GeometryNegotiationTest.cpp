#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "ui/x11/GeometryNegotiation.h"

namespace ui::x11 {
namespace {

using namespace std::chrono_literals;
using Clock = GeometryNegotiation::Clock;
using Notice = GeometryNegotiation::ConfigureNotice;

// openbox's default theme: 1 pixel at the sides, a 20-pixel title and a 5-pixel handle.
constexpr FrameExtents kOpenbox{1, 1, 20, 5};
constexpr ClientGeometry kDefault{0, 0, 320, 240};

struct Configure {
  ClientGeometry request;
  bool move;
};

struct Hints {
  bool placed;
  MinimumSize minimum;
};

// A server and window manager played from a script on a clock of its own: notices are
// queued for a time and handed over while the negotiation waits, as the connection would.
class ScriptedServer : public GeometryNegotiation::Link {
 public:
  // What the server and the manager do about a configure request.
  std::function<void(const Configure&)> onConfigure;
  GeometryNegotiation::Position root;
  std::vector<Configure> configures;
  std::vector<Hints> hints;
  std::vector<TWindowRect> reports;
  GeometryNegotiation* negotiation = nullptr;

  void After(Clock::duration delay, std::function<void(GeometryNegotiation&)> notice) {
    queue_.emplace(now_ + delay, std::move(notice));
  }
  // Hands over what is due by now + `delay` without anyone waiting, as the event loop would.
  void RunFor(Clock::duration delay) {
    const Clock::time_point end = now_ + delay;
    while (!queue_.empty() && queue_.begin()->first <= end) Deliver();
    now_ = end;
  }
  Clock::duration Elapsed() const { return now_ - Clock::time_point{}; }

  void SendConfigure(const ClientGeometry& request, bool move) override {
    configures.push_back({request, move});
    if (onConfigure) onConfigure(configures.back());
  }
  void SendNormalHints(bool placed, const MinimumSize& minimum) override {
    hints.push_back({placed, minimum});
  }
  GeometryNegotiation::Position RootPosition() override { return root; }
  bool WaitUntil(const std::function<bool()>& done, Clock::duration timeout) override {
    const Clock::time_point end = now_ + timeout;
    while (!done()) {
      if (queue_.empty() || queue_.begin()->first > end) {
        now_ = end;
        return done();
      }
      Deliver();
    }
    return true;
  }
  Clock::time_point Now() const override { return now_; }
  void BoundsChanged(const TWindowRect& outer) override { reports.push_back(outer); }
  void ClientAreaChanged() override { ++clientAreaChanges; }
  int clientAreaChanges = 0;

 private:
  void Deliver() {
    const auto next = queue_.begin();
    now_ = std::max(now_, next->first);
    auto notice = std::move(next->second);
    queue_.erase(next);
    notice(*negotiation);
  }

  Clock::time_point now_{};
  std::multimap<Clock::time_point, std::function<void(GeometryNegotiation&)>> queue_;
};

struct Fixture {
  ScriptedServer server;
  GeometryNegotiation negotiation{server, 1.0, kDefault};
  Fixture() { server.negotiation = &negotiation; }

  // The window made where the program has placed it so far.
  void Made(std::optional<FrameExtents> estimate = std::nullopt) {
    negotiation.Begin(estimate);
    negotiation.Created();
  }

  // The server's own notice of the geometry it gave the client.
  void ServerAnswers(Clock::duration delay, ClientGeometry client) {
    server.After(delay, [client](GeometryNegotiation& n) {
      n.Configured({client.X, client.Y, client.Width, client.Height, false});
    });
  }
  void ManagerAnswers(Clock::duration delay, ClientGeometry client) {
    server.After(delay, [client](GeometryNegotiation& n) {
      n.Configured({client.X, client.Y, client.Width, client.Height, true});
    });
  }
  // Mapped under a reparenting manager that has put the frame's corner at left, top.
  void ManagedAt(int left, int top) {
    server.root = {left + kOpenbox.Left, top + kOpenbox.Top};
    negotiation.FrameExtentsChanged(kOpenbox);
    negotiation.Reparented(true, kOpenbox.Left, kOpenbox.Top, kOpenbox);
  }
};

TEST(GeometryNegotiation, WithoutAWindowManagerTheServerAnswersAtOnce) {
  Fixture f;
  f.Made();
  f.server.onConfigure = [&](const Configure& c) { f.ServerAnswers(1ms, c.request); };
  f.negotiation.SetBounds({100, 80, 200, 160});
  ASSERT_EQ(f.server.configures.size(), 1U);
  EXPECT_TRUE(f.server.configures[0].move);
  EXPECT_EQ(f.server.reports, (std::vector<TWindowRect>{{100, 80, 200, 160}}));
  EXPECT_LT(f.server.Elapsed(), GeometryNegotiation::kQuietSpell);
  // The first placement of the program's own tells the manager to keep it.
  ASSERT_EQ(f.server.hints.size(), 2U);
  EXPECT_FALSE(f.server.hints[0].placed);
  EXPECT_TRUE(f.server.hints[1].placed);

  f.negotiation.SetClientSize(150, 100);
  EXPECT_FALSE(f.server.configures.back().move);
  EXPECT_EQ(f.server.reports.back(), (TWindowRect{100, 80, 150, 100}));
}

TEST(GeometryNegotiation, TheFrameEstimateBeforeMappingSetsTheMinimumSize) {
  Fixture f;
  f.Made(kOpenbox);
  ASSERT_EQ(f.server.hints.size(), 1U);
  EXPECT_EQ(f.server.hints.back().minimum.Width, 134);
  EXPECT_EQ(f.server.hints.back().minimum.Height, 14);
  // Nothing is reported while the window is being made.
  EXPECT_TRUE(f.server.reports.empty());
}

TEST(GeometryNegotiation, AnUnmanagedWindowMakesRoomForTheFrameItWillGet) {
  Fixture f;
  f.Made();
  f.server.onConfigure = [&](const Configure& c) { f.ServerAnswers(1ms, c.request); };
  f.negotiation.SetBounds({100, 80, 200, 160});
  f.negotiation.FrameExtentsChanged(kOpenbox);
  ASSERT_EQ(f.server.configures.size(), 2U);
  EXPECT_FALSE(f.server.configures[1].move);
  EXPECT_EQ(f.server.configures[1].request.Width, 198);
  EXPECT_EQ(f.server.configures[1].request.Height, 135);
  // Its answer changes nothing the form holds.
  f.server.RunFor(1ms);
  EXPECT_EQ(f.server.reports, (std::vector<TWindowRect>{{100, 80, 200, 160}}));
}

TEST(GeometryNegotiation, UnderAReparentingManagerTheSyntheticNoticeAnswers) {
  Fixture f;
  f.Made();
  f.ManagedAt(10, 10);
  EXPECT_EQ(f.server.reports.back(), (TWindowRect{10, 10, 322, 265}));
  // The server's notice has frame coordinates; the manager's follows in root coordinates.
  f.server.onConfigure = [&](const Configure& c) {
    const ClientGeometry placed{c.request.X + kOpenbox.Left, c.request.Y + kOpenbox.Top,
                                c.request.Width, c.request.Height};
    f.server.root = {placed.X, placed.Y};
    f.ServerAnswers(1ms, {kOpenbox.Left, kOpenbox.Top, placed.Width, placed.Height});
    f.ManagerAnswers(2ms, placed);
  };
  f.negotiation.SetBounds({300, 200, 202, 185});
  // With north-west gravity the frame's corner goes where the client asks to be.
  const ClientGeometry request = f.server.configures.back().request;
  EXPECT_EQ((std::vector{request.X, request.Y, request.Width, request.Height}),
            (std::vector{300, 200, 200, 160}));
  EXPECT_EQ(f.server.reports.back(), (TWindowRect{300, 200, 202, 185}));
  EXPECT_LT(f.server.Elapsed(), GeometryNegotiation::kQuietSpell);
}

TEST(GeometryNegotiation, ARefusedSizeIsReportedEvenWhenTheFormWasToldItBefore) {
  Fixture f;
  f.Made();
  f.ManagedAt(10, 10);
  const std::size_t before = f.server.reports.size();
  f.server.onConfigure = [&](const Configure&) { f.ManagerAnswers(1ms, {11, 30, 320, 240}); };
  f.negotiation.SetClientSize(500, 400);
  ASSERT_EQ(f.server.reports.size(), before + 1);
  EXPECT_EQ(f.server.reports.back(), (TWindowRect{10, 10, 322, 265}));
}

TEST(GeometryNegotiation, AManagerWithoutSyntheticNoticesAnswersWithAQuietSpell) {
  Fixture f;
  f.Made();
  f.ManagedAt(10, 10);
  // It gives a size of its own choosing and says nothing more.
  f.server.onConfigure = [&](const Configure&) {
    f.ServerAnswers(1ms, {kOpenbox.Left, kOpenbox.Top, 400, 300});
  };
  f.negotiation.SetClientSize(500, 400);
  EXPECT_EQ(f.server.reports.back(), (TWindowRect{10, 10, 402, 325}));
  EXPECT_LT(f.server.Elapsed(), GeometryNegotiation::kAnswerTimeout);
}

TEST(GeometryNegotiation, ALateAnswerDoesNotPassForTheAnswerToANewerRequest) {
  Fixture f;
  f.Made();
  f.server.onConfigure = [&](const Configure& c) { f.ServerAnswers(700ms, c.request); };
  f.negotiation.SetClientSize(200, 150);
  // Unanswered: the form goes on with what it asked for.
  EXPECT_EQ(f.server.reports, (std::vector<TWindowRect>{{0, 0, 200, 150}}));
  EXPECT_GE(f.server.Elapsed(), GeometryNegotiation::kAnswerTimeout);

  // The next request's answer comes soon after the first one's late answer.
  f.server.onConfigure = [&](const Configure& c) { f.ServerAnswers(250ms, c.request); };
  f.negotiation.SetClientSize(250, 180);
  EXPECT_EQ(f.server.reports, (std::vector<TWindowRect>{{0, 0, 200, 150}, {0, 0, 250, 180}}));
}

// What X cannot carry is not what the form goes on with while the answer is awaited: it holds
// the request as sent, and the late answer then changes nothing.
TEST(GeometryNegotiation, AnUnansweredRequestIsReportedAsSentNotAsAsked) {
  struct Case {
    std::int32_t width, height;
    TWindowRect sent;
  };
  const Case cases[] = {
      {std::numeric_limits<std::int32_t>::min(), 150, {0, 0, 1, 150}},
      {std::numeric_limits<std::int32_t>::max(), -7, {0, 0, kMaxWindowSize, 1}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Made();
    f.server.onConfigure = [&](const Configure& sent) { f.ServerAnswers(700ms, sent.request); };
    f.negotiation.SetClientSize(c.width, c.height);
    EXPECT_EQ(f.server.reports, std::vector<TWindowRect>{c.sent}) << c.width;
    f.server.RunFor(1s);
    EXPECT_EQ(f.server.reports, std::vector<TWindowRect>{c.sent}) << c.width;
  }
}

TEST(GeometryNegotiation, ALateAnswerGivingWhatWasAskedForIsNotReportedAgain) {
  Fixture f;
  f.Made();
  f.server.onConfigure = [&](const Configure& c) { f.ServerAnswers(2s, c.request); };
  f.negotiation.SetBounds({40, 50, 300, 200});
  EXPECT_EQ(f.server.reports, (std::vector<TWindowRect>{{40, 50, 300, 200}}));
  f.server.RunFor(2s);
  EXPECT_EQ(f.server.reports.size(), 1U);
}

// How each manager tells the frame: an estimate before mapping, what the window carries when
// it is reparented, and what it sets after that; the frame it puts the window in, and the one
// the window has in the end.
struct FramingCase {
  const char* manager;
  std::optional<FrameExtents> estimate;
  std::optional<FrameExtents> atReparent;
  std::optional<FrameExtents> afterwards;
  FrameExtents first;
  FrameExtents real;
};

constexpr FrameExtents kMutterEstimate{0, 0, 88, 0}, kMutter{0, 0, 74, 0};
constexpr FrameExtents kKwin{0, 0, 37, 0}, kXfwm{5, 5, 29, 5}, kOtherTheme{2, 2, 30, 6};
// What weston's frame window gives, less its shadow.
constexpr FrameExtents kWeston{6, 6, 27, 6};

const FramingCase kFramings[] = {
    {"openbox: before mapping", kOpenbox, kOpenbox, std::nullopt, kOpenbox, kOpenbox},
    {"mutter at 200 %: an estimate, then the real frame", kMutterEstimate, kMutterEstimate, kMutter,
     kMutter, kMutter},
    {"KWin: only after reparenting", std::nullopt, std::nullopt, kKwin, kKwin, kKwin},
    {"xfwm4 started after the window mapped", std::nullopt, std::nullopt, kXfwm, kXfwm, kXfwm},
    {"weston: from its frame window, at reparenting", std::nullopt, kWeston, std::nullopt, kWeston,
     kWeston},
    {"changed while mapped", kOpenbox, kOpenbox, kOtherTheme, kOpenbox, kOtherTheme},
};

// The manager puts the frame's corner where the window stood and answers each request with
// its synthetic notice.
void ManageWithFrame(Fixture& f, const TWindowRect& corner, const FrameExtents& real) {
  f.server.root = {corner.Left + real.Left, corner.Top + real.Top};
  f.server.onConfigure = [&f, corner, real](const Configure& c) {
    f.ServerAnswers(1ms, {real.Left, real.Top, c.request.Width, c.request.Height});
    f.ManagerAnswers(2ms, {corner.Left + real.Left, corner.Top + real.Top, c.request.Width,
                           c.request.Height});
  };
}

TEST(GeometryNegotiation, WhenEverTheFrameBecomesKnownTheWindowKeepsTheOuterRectangleAskedFor) {
  constexpr TWindowRect kAsked{345, 234, 300, 400};
  for (const FramingCase& c : kFramings) {
    Fixture f;
    f.negotiation.Begin(c.estimate);
    // Placed before it is made, it is made there, as weston needs it.
    f.negotiation.SetBounds(kAsked);
    EXPECT_EQ(f.server.reports, std::vector<TWindowRect>{kAsked}) << c.manager;
    const ClientGeometry made = f.negotiation.Client();
    EXPECT_EQ((std::vector{made.X, made.Y}), (std::vector{kAsked.Left, kAsked.Top})) << c.manager;
    f.negotiation.Created();
    EXPECT_TRUE(f.server.configures.empty()) << c.manager;

    ManageWithFrame(f, kAsked, c.first);
    f.negotiation.Reparented(true, c.first.Left, c.first.Top, c.atReparent);
    f.server.RunFor(10ms);
    ManageWithFrame(f, kAsked, c.real);
    if (c.afterwards) f.negotiation.FrameExtentsChanged(*c.afterwards);
    f.server.RunFor(10ms);

    // The form never hears of the frame around a client made for another frame.
    EXPECT_EQ(f.server.reports, std::vector<TWindowRect>{kAsked}) << c.manager;
    const ClientGeometry client = f.negotiation.Client();
    EXPECT_EQ(client.Width, kAsked.Width - c.real.Left - c.real.Right) << c.manager;
    EXPECT_EQ(client.Height, kAsked.Height - c.real.Top - c.real.Bottom) << c.manager;
    // A client resized within the same outer rectangle is laid out again.
    const bool refitted = c.afterwards || !c.estimate;
    EXPECT_EQ(f.server.clientAreaChanges > 0, refitted) << c.manager;
  }
}

TEST(GeometryNegotiation, AFrameMovedWithoutANoticeToTheClientIsFollowed) {
  constexpr TWindowRect kAsked{300, 200, 320, 260};
  Fixture f;
  f.negotiation.Begin(std::nullopt);
  f.negotiation.SetBounds(kAsked);
  f.negotiation.Created();
  // weston makes its frame at the root's corner and moves it to its place once it shows it.
  ManageWithFrame(f, {0, 0, 0, 0}, kWeston);
  f.negotiation.Reparented(true, kWeston.Left, kWeston.Top, kWeston);
  f.negotiation.Mapped();
  f.server.RunFor(10ms);
  EXPECT_EQ(f.server.reports.back(), (TWindowRect{0, 0, 320, 260}));

  f.server.root = {kAsked.Left + kWeston.Left, kAsked.Top + kWeston.Top};
  f.negotiation.FrameMoved();
  EXPECT_EQ(f.server.reports.back(), kAsked);
}

TEST(GeometryNegotiation, TheUsersSizeIsNeverChangedToFitANewFrame) {
  Fixture f;
  f.Made();
  f.ManagedAt(10, 10);
  ManageWithFrame(f, {10, 10, 0, 0}, kOpenbox);
  f.negotiation.SetBounds({10, 10, 302, 225});
  const std::size_t requests = f.server.configures.size();

  // The user drags the frame's corner; the manager resizes the client and says so.
  f.ManagerAnswers(1ms, {11, 30, 400, 300});
  f.server.RunFor(5ms);
  EXPECT_EQ(f.server.reports.back(), (TWindowRect{10, 10, 402, 325}));

  f.negotiation.FrameExtentsChanged(kOtherTheme);
  f.server.RunFor(5ms);
  EXPECT_EQ(f.server.configures.size(), requests);
  EXPECT_EQ(f.server.reports.back(), (TWindowRect{9, 0, 404, 336}));
}

TEST(GeometryNegotiation, AManagerThatLetsTheWindowGoChangesNothingTheFormHolds) {
  Fixture f;
  f.Made();
  f.ManagedAt(345, 234);
  ManageWithFrame(f, {345, 234, 0, 0}, kOpenbox);
  f.negotiation.SetBounds({345, 234, 302, 225});
  const std::vector<TWindowRect> held = f.server.reports;

  // openbox at its exit: it unmaps the client, moves it to the frame's corner, takes the
  // extents away, says where the client is, puts it on the root there and maps it again.
  f.negotiation.Unmapped();
  f.server.root = {345, 234};
  f.negotiation.Configured({0, 0, 300, 200, false});
  f.negotiation.FrameExtentsChanged({});
  f.negotiation.Configured({345, 234, 300, 200, true});
  f.negotiation.Reparented(false, 345, 234, std::nullopt);
  f.negotiation.Mapped();
  f.server.RunFor(5ms);
  EXPECT_EQ(f.server.reports, held);
  EXPECT_EQ(f.server.configures.size(), 1U) << "nothing is fitted to a frame that is gone";

  // A manager that frames it again fits it into what was asked for.
  ManageWithFrame(f, {345, 234, 0, 0}, kKwin);
  f.negotiation.Reparented(true, kKwin.Left, kKwin.Top, std::nullopt);
  f.negotiation.FrameExtentsChanged(kKwin);
  f.server.RunFor(5ms);
  EXPECT_EQ(f.server.reports.back(), (TWindowRect{345, 234, 302, 225}));
}

TEST(GeometryNegotiation, ARequestForHowThingsAreSendsNothing) {
  Fixture f;
  f.Made();
  f.negotiation.SetBounds({0, 0, 320, 240});
  f.negotiation.SetClientSize(320, 240);
  EXPECT_TRUE(f.server.configures.empty());
  EXPECT_TRUE(f.server.reports.empty());
}

}  // namespace
}  // namespace ui::x11
