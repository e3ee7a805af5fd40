#include <exception>
#include <filesystem>
#include <string>

#include "ClockIcon.h"
#include "Unit1.h"
#include "ui/Application.h"

namespace {

// The name it was started under, as X clients take their instance name from argv[0]:
// "tokei-clock" once installed, "clock" in the build tree.
std::string NameAsStarted(int argc, char** argv) {
  std::string name;
  if (argc > 0 && argv[0] != nullptr) name = std::filesystem::path(argv[0]).filename().string();
  return name.empty() ? "clock" : name;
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
    Application.HandleException(std::current_exception());
    return 1;
  }
  return 0;
}
