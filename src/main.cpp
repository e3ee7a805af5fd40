#include <exception>

#include "ClockIcon.h"
#include "Unit1.h"
#include "ui/Application.h"

int main() {
  ui::TApplication Application;
  try {
    // Its name in messages and to the window system, and the class of its windows.
    Application.Initialize({.Name = "clock", .WindowClass = "Clock", .Icon = ClockIcon()});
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
