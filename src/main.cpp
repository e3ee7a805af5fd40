#include "Unit1.h"
#include "ui/Application.h"

int main() {
  ui::TApplication Application;
  Application.Initialize();
  Application.CreateForm<TForm1>(Form1);
  Application.Run();
  return 0;
}
