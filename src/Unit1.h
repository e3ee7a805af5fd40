#pragma once

#include "ui/Application.h"
#include "ui/Component.h"
#include "ui/Elements.h"
#include "ui/Form.h"
#include "ui/Timer.h"

// The clock's window: a round face in the largest centred square of the client area,
// its hands set from the local time twice a second, its placement kept in an INI file.
class TForm1 : public ui::TForm {
 public:
  explicit TForm1(ui::TApplication& application);

  ui::TTimer* Timer1;
  ui::TPanel* Panel1;
  ui::TCircle* Circle1;
  ui::TText* Text1;
  ui::TText* Text2;
  ui::TText* Text3;
  ui::TText* Text4;
  ui::TText* Text5;
  ui::TText* Text6;
  ui::TText* Text7;
  ui::TText* Text8;
  ui::TText* Text9;
  ui::TText* Text10;
  ui::TText* Text11;
  ui::TText* Text12;
  ui::TLine* Line1;  // second hand
  ui::TLine* Line2;  // minute hand
  ui::TLine* Line3;  // hour hand
  ui::TCircle* Circle2;

  void FormResize(ui::TComponent* Sender);
  void FormCreate(ui::TComponent* Sender);
  void FormShow(ui::TComponent* Sender);
  void Timer1Timer(ui::TComponent* Sender);
  void FormClose(ui::TComponent* Sender, ui::TCloseAction& Action);

  void TimeDisp();

 private:
  void ReadIni();
  void WriteIni();
};

extern TForm1* Form1;
