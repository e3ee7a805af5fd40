#include "ui/x11/SingleInstance.h"

#include <X11/Xutil.h>

#include <chrono>
#include <string>
#include <thread>

#include "ui/PathDigest.h"
#include "ui/x11/WmProperties.h"

namespace ui::x11 {

namespace {

// Long enough for a clock that is still starting, on a loaded machine, to make its window.
constexpr auto kHolderDeadline = std::chrono::seconds(10);
constexpr auto kHolderPoll = std::chrono::milliseconds(50);

// While the server serves this client alone, a free selection cannot be taken by another
// start, nor the holder's window go away before it is looked at.
class ServerGrab {
 public:
  explicit ServerGrab(Display* display) : display_(display) { XGrabServer(display_); }
  ~ServerGrab() {
    XUngrabServer(display_);
    XFlush(display_);
  }
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;

 private:
  Display* display_;
};

bool HasClass(Display* display, ::Window window, const std::string& windowClass) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return false;
  const XMemory<char> name(hint.res_name), className(hint.res_class);
  return className && windowClass == className.get();
}

}  // namespace

bool SingleInstance::Claim(const FilePath& file) {
  if (file.empty()) return true;
  Display* display = connection_.Get();
  const std::string& windowClass = connection_.Identity().WindowClass;
  // The display's clients all see a selection's name: the path itself stays out of it.
  const std::string name = "_" + windowClass + "_PLACEMENT_" + PathDigest(file);
  selection_ = XInternAtom(display, name.c_str(), False);
  const auto deadline = Clock::now() + kHolderDeadline;
  for (;;) {
    ::Window holder = None;
    {
      const ServerGrab grab(display);
      const ::Window owner = XGetSelectionOwner(display, selection_);
      if (owner == None) {
        placeholder_ = {display, XCreateWindow(display, connection_.Root(), -1, -1, 1, 1, 0, 0,
                                               InputOnly, CopyFromParent, 0, nullptr)};
        XSetSelectionOwner(display, selection_, placeholder_.get(), CurrentTime);
        return true;
      }
      // Until the holder's window has taken the selection over, its placeholder holds it.
      if (HasClass(display, owner, windowClass)) holder = owner;
    }
    if (holder != None) {
      RaiseForUser(connection_, holder);
      XFlush(display);
      return false;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kHolderPoll);
  }
}

void SingleInstance::HandTo(::Window window) {
  if (!placeholder_) return;
  XSetSelectionOwner(connection_.Get(), selection_, window, CurrentTime);
  placeholder_ = {};
}

}  // namespace ui::x11
