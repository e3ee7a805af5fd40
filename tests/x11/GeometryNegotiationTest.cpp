#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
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
    negotiation.Reparented(true, kOpenbox.Left, kOpenbox.Top);
  }
};

TEST(GeometryNegotiation, WithoutAWindowManagerTheServerAnswersAtOnce) {
  Fixture f;
  f.negotiation.Begin(false);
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
  f.server.After(5ms, [](GeometryNegotiation& n) { n.FrameExtentsChanged(kOpenbox); });
  f.negotiation.Begin(true);
  ASSERT_EQ(f.server.hints.size(), 2U);
  EXPECT_EQ(f.server.hints.back().minimum.Width, 134);
  EXPECT_EQ(f.server.hints.back().minimum.Height, 14);
  // Nothing is reported while the window is being made.
  EXPECT_TRUE(f.server.reports.empty());
}

TEST(GeometryNegotiation, AnUnmanagedWindowMakesRoomForTheFrameItWillGet) {
  Fixture f;
  f.negotiation.Begin(false);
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
  f.negotiation.Begin(false);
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
  f.negotiation.Begin(false);
  f.ManagedAt(10, 10);
  const std::size_t before = f.server.reports.size();
  f.server.onConfigure = [&](const Configure&) { f.ManagerAnswers(1ms, {11, 30, 320, 240}); };
  f.negotiation.SetClientSize(500, 400);
  ASSERT_EQ(f.server.reports.size(), before + 1);
  EXPECT_EQ(f.server.reports.back(), (TWindowRect{10, 10, 322, 265}));
}

TEST(GeometryNegotiation, AManagerWithoutSyntheticNoticesAnswersWithAQuietSpell) {
  Fixture f;
  f.negotiation.Begin(false);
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
  f.negotiation.Begin(false);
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

TEST(GeometryNegotiation, ALateAnswerGivingWhatWasAskedForIsNotReportedAgain) {
  Fixture f;
  f.negotiation.Begin(false);
  f.server.onConfigure = [&](const Configure& c) { f.ServerAnswers(2s, c.request); };
  f.negotiation.SetBounds({40, 50, 300, 200});
  EXPECT_EQ(f.server.reports, (std::vector<TWindowRect>{{40, 50, 300, 200}}));
  f.server.RunFor(2s);
  EXPECT_EQ(f.server.reports.size(), 1U);
}

TEST(GeometryNegotiation, ARequestForHowThingsAreSendsNothing) {
  Fixture f;
  f.negotiation.Begin(false);
  f.negotiation.SetBounds({0, 0, 320, 240});
  f.negotiation.SetClientSize(320, 240);
  EXPECT_TRUE(f.server.configures.empty());
  EXPECT_TRUE(f.server.reports.empty());
}

}  // namespace
}  // namespace ui::x11
