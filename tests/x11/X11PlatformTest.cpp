// The X11 platform against a real server and window manager: run by tests/x11/on-xvfb.sh,
// which starts Xvfb and openbox.
// gtest before Xlib, whose macros (None, Bool) would clash with gtest's names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/sync.h>
// clang-format on

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "WindowEventRecorder.h"
#include "ui/Platform.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

// A program of its own name, class and one-pixel icon, to tell them from any default.
constexpr std::array<std::uint32_t, 3> kIcon{1, 1, 0xFF123456};
const TAppIdentity kIdentity{
    .Name = "probe", .WindowClass = "Probe", .Icon = {.Argb = kIcon, .ResourceName = {}}};

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// Ours is the only client window on the display.
::Window OnlyClientWindow(Display* display) {
  const Atom clients = XInternAtom(display, "_NET_CLIENT_LIST", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, DefaultRootWindow(display), clients, 0, 16, False, XA_WINDOW, &type,
                     &format, &count, &after, &data);
  const ::Window found = count > 0 ? reinterpret_cast<::Window*>(data)[0] : 0;
  XFree(data);
  return found;
}

// A platform and one window whose events go to `Events`, with the loop run as the program runs it.
template <class Events>
class WindowOnPlatform : public ::testing::Test {
 protected:
  // Runs the loop for a while, as the program's main loop would.
  void RunFor(std::chrono::milliseconds time) {
    const auto stop = platform->CreateTimer([this] { platform->Quit(); });
    stop->Start(static_cast<std::uint32_t>(time.count()));
    platform->RunLoop();
  }
  // Runs the loop until `done` holds, for at most five seconds.
  template <class Done>
  bool RunUntil(Done done) {
    for (int i = 0; i < 100 && !done(); ++i) RunFor(50ms);
    return done();
  }
  bool Shown() {
    return RunUntil([this] { return !events.painted.empty(); });
  }

  std::unique_ptr<Platform> platform = CreatePlatform(kIdentity);
  Events events;
  std::unique_ptr<NativeWindow> window = platform->CreateNativeWindow(events);
};

class X11Platform : public WindowOnPlatform<WindowEventRecorder> {};

TEST_F(X11Platform, SetBoundsReportsTheOuterRectangleBeforeItReturns) {
  for (const TWindowRect outer : {TWindowRect{50, 60, 300, 200}, TWindowRect{10, 20, 240, 180}}) {
    window->SetBounds(outer);
    ASSERT_FALSE(events.bounds.empty());
    EXPECT_EQ(events.bounds.back(), outer);
  }
  window->Show();
  ASSERT_TRUE(Shown());
  events.bounds.clear();
  window->SetBounds({100, 120, 320, 260});
  ASSERT_FALSE(events.bounds.empty());
  EXPECT_EQ(events.bounds.back(), (TWindowRect{100, 120, 320, 260}));
}

TEST_F(X11Platform, TheClientAreaIsTheOuterRectangleLessTheFrame) {
  window->SetBounds({0, 0, 300, 200});
  window->Show();
  ASSERT_TRUE(Shown());
  const TSizeF client = window->ClientSize();
  EXPECT_GT(client.Width, 0);
  EXPECT_LE(client.Width, 300);
  EXPECT_LT(client.Height, 200);  // openbox adds a title bar
  window->SetClientSize(250, 150);
  EXPECT_EQ(window->ClientSize(), (TSizeF{250, 150}));
  ASSERT_FALSE(events.bounds.empty());
  const TWindowRect outer = events.bounds.back();
  EXPECT_EQ(outer.Width - 250, 300 - static_cast<int>(client.Width));
  EXPECT_EQ(outer.Height - 150, 200 - static_cast<int>(client.Height));
  EXPECT_EQ(outer.Left, 0);  // a resize keeps the position
}

TEST_F(X11Platform, AMoveAloneReportsNoOtherSize) {
  window->SetBounds({0, 0, 300, 200});
  window->Show();
  ASSERT_TRUE(Shown());
  events.bounds.clear();
  window->SetBounds({200, 150, 300, 200});
  ASSERT_FALSE(events.bounds.empty());
  for (const TWindowRect& b : events.bounds) {
    EXPECT_EQ(b.Width, 300);
    EXPECT_EQ(b.Height, 200);
  }
  EXPECT_EQ(events.bounds.back(), (TWindowRect{200, 150, 300, 200}));
}

// The frame alone is larger than this; what the window became comes back, not the request.
TEST_F(X11Platform, ASizeThatCannotBeHadIsReportedAsItCameOut) {
  window->Show();
  ASSERT_TRUE(Shown());
  window->SetBounds({40, 50, 1, 1});
  ASSERT_FALSE(events.bounds.empty());
  const TWindowRect outer = events.bounds.back();
  EXPECT_EQ(outer.Left, 40);
  EXPECT_EQ(outer.Top, 50);
  EXPECT_GT(outer.Width, 1);
  EXPECT_GT(outer.Height, 1);
}

TEST_F(X11Platform, NothingChangedNothingReported) {
  window->SetBounds({30, 40, 300, 200});
  window->Show();
  ASSERT_TRUE(Shown());
  RunFor(200ms);
  events.bounds.clear();
  window->SetBounds({30, 40, 300, 200});
  RunFor(200ms);
  EXPECT_TRUE(events.bounds.empty());
}

TEST_F(X11Platform, PaintsWhatWasInvalidatedAndNothingWhenNothingWas) {
  window->SetBounds({0, 0, 300, 200});
  window->Show();
  ASSERT_TRUE(Shown());
  RunFor(200ms);
  events.painted.clear();
  RunFor(300ms);
  EXPECT_TRUE(events.painted.empty());

  window->Invalidate({10, 10, 20, 30});
  window->Invalidate({15, 12, 25, 28});
  RunFor(100ms);
  ASSERT_EQ(events.painted.size(), 1U);
  EXPECT_EQ(events.painted[0], (TRectF{10, 10, 25, 30}));
}

TEST_F(X11Platform, ATimerMayBeDestroyedFromItsOwnCallback) {
  int ticks = 0;
  std::unique_ptr<PlatformTimer> timer;
  timer = platform->CreateTimer([&] {
    ++ticks;
    timer.reset();
  });
  timer->Start(10);
  RunFor(100ms);
  EXPECT_EQ(ticks, 1);
}

// Started before the loop's own timer, it runs first even when both are due at once.
TEST_F(X11Platform, ATimerStoppedInItsOwnCallbackWaitsUntilStartedAgain) {
  int ticks = 0;
  std::unique_ptr<PlatformTimer> timer;
  timer = platform->CreateTimer([&] {
    ++ticks;
    timer->Stop();
  });
  RunFor(50ms);
  EXPECT_EQ(ticks, 0) << "made stopped";
  timer->Start(10);
  RunFor(100ms);
  EXPECT_EQ(ticks, 1);
  timer->Start(10);
  RunFor(100ms);
  EXPECT_EQ(ticks, 2);
}

TEST_F(X11Platform, TimersKeepTheirInterval) {
  int ticks = 0;
  const auto timer = platform->CreateTimer([&] { ++ticks; });
  timer->Start(20);
  const auto start = std::chrono::steady_clock::now();
  RunFor(210ms);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(ticks, 5);
  EXPECT_LE(ticks, elapsed / 20ms);
}

// What the window manager does for the user: minimise, maximise, close.
// A size beyond what X carries is held to its limit; the window still paints.
TEST_F(X11Platform, ASizeBeyondWhatXCarriesIsHeldToItsLimitAndPainted) {
  window->SetBounds({0, 0, 2147483647, 2147483647});
  ASSERT_FALSE(events.bounds.empty());
  const TWindowRect outer = events.bounds.back();
  EXPECT_GT(outer.Width, 1280);
  EXPECT_LE(outer.Width, 32767 + 100);
  window->Show();
  EXPECT_TRUE(Shown());
  window->SetBounds({0, 0, -2147483647 - 1, -2147483647 - 1});
  EXPECT_GE(events.bounds.back().Width, 1);
  EXPECT_LE(events.bounds.back().Width, 200);
}

// The signals wait for the loop, which then asks the window to close as its manager would.
TEST_F(X11Platform, TerminationSignalsAskTheWindowToCloseFromTheLoop) {
  window->Show();
  ASSERT_TRUE(Shown());
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    events.closeRequests = 0;
    ASSERT_EQ(std::raise(signal), 0);
    EXPECT_EQ(events.closeRequests, 0) << signal;
    ASSERT_TRUE(RunUntil([&] { return events.closeRequests > 0; })) << signal;
    RunFor(100ms);
    EXPECT_EQ(events.closeRequests, 1) << signal;
  }
}

TEST_F(X11Platform, ErrorsAreToldUnderTheProgramsName) {
  testing::internal::CaptureStderr();
  platform->ShowError("the file is gone");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "probe: the file is gone\n");
}

class WindowManagerActions : public X11Platform {
 protected:
  void SetUp() override {
    window->SetBounds({0, 0, 300, 200});
    window->Show();
    ASSERT_TRUE(Shown());
    display.reset(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);
    id = OnlyClientWindow(display.get());
    ASSERT_NE(id, 0U);
  }
  void Send(const char* message, long a, long b = 0, long c = 0) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display.get(), message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    XSendEvent(display.get(), DefaultRootWindow(display.get()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display.get());
  }
  Atom Intern(const char* name) { return XInternAtom(display.get(), name, False); }

  std::unique_ptr<Display, DisplayCloser> display;
  ::Window id = 0;
};

TEST_F(WindowManagerActions, MaximiseAndRestoreAreReportedWithTheirBounds) {
  constexpr long kAdd = 1, kRemove = 0;
  const long vert = static_cast<long>(Intern("_NET_WM_STATE_MAXIMIZED_VERT"));
  const long horz = static_cast<long>(Intern("_NET_WM_STATE_MAXIMIZED_HORZ"));
  Send("_NET_WM_STATE", kAdd, vert, horz);
  ASSERT_TRUE(RunUntil([&] { return !events.states.empty(); }));
  EXPECT_EQ(events.states.back(), TWindowState::wsMaximized);
  ASSERT_TRUE(
      RunUntil([&] { return !events.bounds.empty() && events.bounds.back().Width > 1000; }));

  Send("_NET_WM_STATE", kRemove, vert, horz);
  ASSERT_TRUE(RunUntil([&] { return events.states.back() == TWindowState::wsNormal; }));
  ASSERT_TRUE(RunUntil([&] { return events.bounds.back() == TWindowRect{0, 0, 300, 200}; }));
}

TEST_F(WindowManagerActions, MinimiseIsReported) {
  XIconifyWindow(display.get(), id, DefaultScreen(display.get()));
  XFlush(display.get());
  ASSERT_TRUE(RunUntil([&] { return !events.states.empty(); }));
  EXPECT_EQ(events.states.back(), TWindowState::wsMinimized);
}

// A window nobody sees takes any change as all of it, painted once it shows; a seen one
// leaves the areas to the caller.
TEST_F(WindowManagerActions, OnlyAWindowNobodySeesTakesAChangeAsAllOfIt) {
  RunFor(100ms);
  EXPECT_FALSE(window->InvalidateAllIfUnseen());
  XIconifyWindow(display.get(), id, DefaultScreen(display.get()));
  XFlush(display.get());
  ASSERT_TRUE(RunUntil([&] { return window->InvalidateAllIfUnseen(); }));
  events.painted.clear();
  RunFor(200ms);
  EXPECT_TRUE(events.painted.empty());
  XMapWindow(display.get(), id);
  XFlush(display.get());
  ASSERT_TRUE(RunUntil([&] { return !events.painted.empty(); }));
  EXPECT_FALSE(window->InvalidateAllIfUnseen());
}

// What a compositing manager does while the user resizes: a number, then the new size; the
// counter takes the number once the new size is drawn.
TEST_F(WindowManagerActions, ASyncRequestIsAnsweredOnceTheNewSizeIsDrawn) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  ASSERT_TRUE(XSyncQueryExtension(display.get(), &eventBase, &errorBase));
  ASSERT_TRUE(XSyncInitialize(display.get(), &major, &minor));
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display.get(), id, Intern("_NET_WM_SYNC_REQUEST_COUNTER"), 0, 1, False,
                     XA_CARDINAL, &type, &format, &count, &after, &data);
  ASSERT_EQ(count, 1U);
  const auto counter = static_cast<XSyncCounter>(reinterpret_cast<long*>(data)[0]);
  XFree(data);

  events.painted.clear();
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = id;
  request.xclient.message_type = Intern("WM_PROTOCOLS");
  request.xclient.format = 32;
  request.xclient.data.l[0] = static_cast<long>(Intern("_NET_WM_SYNC_REQUEST"));
  request.xclient.data.l[1] = CurrentTime;
  request.xclient.data.l[2] = 41;
  request.xclient.data.l[3] = 2;
  XSendEvent(display.get(), id, False, NoEventMask, &request);
  XResizeWindow(display.get(), id, 260, 170);
  XFlush(display.get());
  const auto value = [&] {
    XSyncValue v;
    XSyncQueryCounter(display.get(), counter, &v);
    return std::pair{XSyncValueLow32(v), XSyncValueHigh32(v)};
  };
  ASSERT_TRUE(RunUntil([&] { return value() == std::pair{41U, 2}; }));
  EXPECT_FALSE(events.painted.empty());
}

TEST_F(WindowManagerActions, TheWindowCarriesTheProgramsNameClassAndIcon) {
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(display.get(), id, &hint));
  const std::string name = hint.res_name, className = hint.res_class;
  XFree(hint.res_name);
  XFree(hint.res_class);
  EXPECT_EQ(name, "probe");
  EXPECT_EQ(className, "Probe");

  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display.get(), id, Intern("_NET_WM_ICON"), 0, 16, False, XA_CARDINAL, &type,
                     &format, &count, &after, &data);
  // Xlib hands 32-bit items over as longs, sign-extended.
  const auto* items = reinterpret_cast<const long*>(data);
  std::vector<std::uint32_t> icon;
  for (unsigned long i = 0; i < count; ++i) icon.push_back(static_cast<std::uint32_t>(items[i]));
  XFree(data);
  EXPECT_EQ(icon, (std::vector<std::uint32_t>(kIcon.begin(), kIcon.end())));
}

TEST_F(WindowManagerActions, TheCloseButtonAsksTheFormToClose) {
  Send("_NET_CLOSE_WINDOW", CurrentTime, 1);
  ASSERT_TRUE(RunUntil([&] { return events.closeRequests > 0; }));
  EXPECT_EQ(events.closeRequests, 1);
}

// Another client destroys the window's sync counter; the next sync request makes the server
// refuse to set it. The program says so in its own words, on one line, and goes on.
TEST_F(WindowManagerActions, AnXErrorIsOneLineInTheProgramsWords) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  ASSERT_TRUE(XSyncQueryExtension(display.get(), &eventBase, &errorBase));
  ASSERT_TRUE(XSyncInitialize(display.get(), &major, &minor));
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display.get(), id, Intern("_NET_WM_SYNC_REQUEST_COUNTER"), 0, 1, False,
                     XA_CARDINAL, &type, &format, &count, &after, &data);
  ASSERT_EQ(count, 1U);
  XSyncDestroyCounter(display.get(), static_cast<XSyncCounter>(reinterpret_cast<long*>(data)[0]));
  XFree(data);

  testing::internal::CaptureStderr();
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = id;
  request.xclient.message_type = Intern("WM_PROTOCOLS");
  request.xclient.format = 32;
  request.xclient.data.l[0] = static_cast<long>(Intern("_NET_WM_SYNC_REQUEST"));
  request.xclient.data.l[2] = 7;
  XSendEvent(display.get(), id, False, NoEventMask, &request);
  XResizeWindow(display.get(), id, 260, 170);
  XFlush(display.get());
  events.painted.clear();
  ASSERT_TRUE(RunUntil([&] { return !events.painted.empty(); }));
  RunFor(300ms);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.rfind("probe: the X server refused ", 0), 0U) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  window->Invalidate({0, 0, 50, 50});
  EXPECT_TRUE(RunUntil([&] { return events.painted.size() > 1; }));
}

// As mutter and weston do at their end: the frame goes, and the window inside it. The close
// path runs once, and the requests that fail on the gone window say nothing.
TEST_F(WindowManagerActions, AWindowDestroyedBySomeoneElseTakesTheClosePath) {
  testing::internal::CaptureStderr();
  XDestroyWindow(display.get(), id);
  XFlush(display.get());
  const bool closed = RunUntil([&] { return events.closeRequests > 0; });
  window->SetBounds({20, 30, 300, 200});
  window->Invalidate({0, 0, 100, 100});
  RunFor(200ms);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(closed);
  EXPECT_EQ(events.closeRequests, 1);
}

// The desktop's Xft.dpi sets the scale: device-independent units in the interface, pixels
// on the server.
TEST(X11PlatformScale, ClientSizesAreInDeviceIndependentUnits) {
  struct Closer {
    void operator()(Display* d) const { XCloseDisplay(d); }
  };
  const std::unique_ptr<Display, Closer> display(XOpenDisplay(nullptr));
  ASSERT_TRUE(display);
  const ::Window root = DefaultRootWindow(display.get());
  const std::string resources = "Xft.dpi:\t192\n";
  XChangeProperty(display.get(), root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  XSync(display.get(), False);
  {
    const auto platform = CreatePlatform(kIdentity);
    WindowEventRecorder events;
    const auto window = platform->CreateNativeWindow(events);
    window->SetClientSize(100, 80);
    EXPECT_EQ(window->ClientSize(), (TSizeF{100, 80}));
    ASSERT_FALSE(events.bounds.empty());
    // The outer rectangle stays in pixels: twice the client, plus the frame.
    EXPECT_GE(events.bounds.back().Width, 200);
    EXPECT_GE(events.bounds.back().Height, 160);
  }
  XDeleteProperty(display.get(), root, XA_RESOURCE_MANAGER);
  XSync(display.get(), False);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// A picture in three layers: a grey ground with a dark disc as the base, a red bar over it,
// and on top a small white ring-edged knob the bar may pass under.
// Painted in that order: 0 the base, 1 the bar, 2 the knob.
struct Layered : WindowEventRecorder {
  float barLeft = 20;
  int basePaints = 0;
  int topPaints = 0;
  std::uint64_t layouts = 0;

  void Paint(Canvas& canvas, const TRectF& dirty, const TPaintSpan& span) noexcept override {
    if (span.Holds(0)) {
      ++basePaints;
      canvas.FillRect(dirty, 0xFF808080);
      canvas.FillCircle({120, 80}, 60, 0xFF202020);
    }
    if (span.Holds(1)) {
      painted.push_back(dirty);
      canvas.FillRect(Bar(), 0xFFFF0000);
    }
    if (span.Holds(2)) {
      ++topPaints;
      canvas.FillCircle(kKnob, 12, 0xFFFFFFFF);
      canvas.StrokeCircle(kKnob, 12, 2, 0xFF000000);
    }
  }
  TLayerPlan LayerPlan() const noexcept override {
    return {.BaseEnd = 1, .TopBegin = 2, .End = 3, .TopArea = {46, 66, 74, 94}, .Layout = layouts};
  }
  TRectF Bar() const { return {barLeft, 30, barLeft + 10, 130}; }

  static constexpr TPointF kKnob{60, 80};
};

class LayeredWindow : public WindowOnPlatform<Layered> {
 protected:
  void SetUp() override {
    window->SetBounds({0, 0, 300, 200});
    window->Show();
    ASSERT_TRUE(Shown());
    RunFor(200ms);
    display.reset(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);
    id = OnlyClientWindow(display.get());
    ASSERT_NE(id, 0U);
  }
  // The window's pixels as the screen shows them.
  std::vector<unsigned long> Pixels() {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display.get(), id, &attributes);
    XImage* image = XGetImage(display.get(), id, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (image == nullptr) return pixels;
    for (int y = 0; y < attributes.height; ++y)
      for (int x = 0; x < attributes.width; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
  }
  void MoveBar(float left) {
    const TRectF before = events.Bar();
    events.barLeft = left;
    window->Invalidate(before);
    window->Invalidate(events.Bar());
  }
  // Moves the bar and waits until its frame is shown.
  void MoveBarAndWait(float left) {
    MoveBar(left);
    events.painted.clear();
    ASSERT_TRUE(RunUntil([this] { return !events.painted.empty(); }));
    RunFor(100ms);
  }
  // Has the kept layers and the whole client painted anew, and waits until they are shown.
  void RepaintEverything() {
    const int basePaints = events.basePaints;
    ++events.layouts;
    window->Invalidate({0, 0, 300, 200});
    ASSERT_TRUE(RunUntil([&] { return events.basePaints > basePaints; }));
    RunFor(100ms);
  }

  std::unique_ptr<Display, DisplayCloser> display;
  ::Window id = 0;
};

// A frame copies the base where it changed and paints only the bar over it, leaving the same
// pixels as painting both layers anew.
TEST_F(LayeredWindow, AFrameOverTheKeptBaseShowsWhatAWholeRepaintShows) {
  const int basePaints = events.basePaints;
  ASSERT_GE(basePaints, 1);
  ASSERT_NO_FATAL_FAILURE(MoveBarAndWait(150));
  EXPECT_EQ(events.basePaints, basePaints);
  const std::vector<unsigned long> frame = Pixels();
  ASSERT_FALSE(frame.empty());

  ASSERT_NO_FATAL_FAILURE(RepaintEverything());
  EXPECT_EQ(Pixels(), frame);
}

// The bar passes under the knob, which is laid over it from its own kept picture.
TEST_F(LayeredWindow, TheTopLiesOverWhatChangesWithoutBeingPaintedAgain) {
  const int topPaints = events.topPaints;
  ASSERT_GE(topPaints, 1);
  ASSERT_NO_FATAL_FAILURE(MoveBarAndWait(55));
  EXPECT_EQ(events.topPaints, topPaints);
  const std::vector<unsigned long> frame = Pixels();
  ASSERT_FALSE(frame.empty());
  XWindowAttributes attributes{};
  XGetWindowAttributes(display.get(), id, &attributes);
  const auto at = [&](int x, int y) {
    return frame[static_cast<std::size_t>(y * attributes.width + x)] & 0xFFFFFF;
  };
  EXPECT_EQ(at(60, 80), 0xFFFFFFU) << "the knob's face over the bar";
  EXPECT_EQ(at(60, 50), 0xFF0000U) << "the bar beside the knob";
  EXPECT_EQ(at(60, 68), 0x000000U) << "the knob's edge";

  ASSERT_NO_FATAL_FAILURE(RepaintEverything());
  EXPECT_GT(events.topPaints, topPaints);
  EXPECT_EQ(Pixels(), frame);
}

TEST_F(LayeredWindow, ANewSizeHasTheBasePaintedAnew) {
  const int basePaints = events.basePaints;
  window->SetClientSize(260, 170);
  EXPECT_TRUE(RunUntil([&] { return events.basePaints > basePaints; }));
  events.basePaints = 0;
  events.topPaints = 0;
  MoveBar(40);
  RunFor(200ms);
  EXPECT_EQ(events.basePaints, 0);
  EXPECT_EQ(events.topPaints, 0);
}

}  // namespace
}  // namespace ui
