#include <exception>

#include "Unit1.h"
#include "ui/Application.h"

int main() {
  ui::TApplication Application;
  try {
    Application.Initialize();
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
