#include <exception>
#include <string>
#include <string_view>

#include "ClockIcon.h"
#include "Unit1.h"
#include "ui/Application.h"

namespace {

// The name it was started under, as X clients take their instance name from argv[0]:
// "tokei-clock" once installed, "clock" in the build tree. Plain text, as the Windows
// program carries no path library.
std::string NameAsStarted(int argc, char** argv) {
  const std::string_view started = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  const std::string_view name = started.substr(started.find_last_of('/') + 1);
  return name.empty() ? "clock" : std::string(name);
}

}  // namespace

int main(int argc, char** argv) {
  ui::TApplication Application;
  try {
    // Its name in messages and to the window system, and the class of its windows.
    Application.Initialize({.Name = NameAsStarted(argc, argv),
                            .WindowClass = CLOCK_WINDOW_CLASS,
                            .Icon = ClockIcon()});
    Application.CreateForm<TForm1>(Form1);
    Application.Run();
  } catch (...) {
    // A failure outside the event loop, such as no window system to connect to, ends the
    // program after saying why.
    Application.HandleFatalException(std::current_exception());
    return 1;
  }
  return 0;
}
