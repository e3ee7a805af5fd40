#include "Unit1.h"

#include <cmath>
#include <numbers>
#include <string>
#include <system_error>
#include <utility>

#include "ui/IniFile.h"
#include "ui/PlacementFile.h"
#include "ui/Types.h"

TForm1* Form1 = nullptr;

namespace {

// The face's proportions, in units of the face's side or of the numerals' radius.
constexpr double kSmallestFace = 24.0;     // the face never gets smaller, however small the window
constexpr double kFontDivisor = 8.0;       // numeral font size: an eighth of the face
constexpr double kNumeralInset = 2.0;      // between the numerals' circle and the dial's edge
constexpr double kSecondHandLength = 1.0;  // hand lengths, as fractions of the numerals' radius
constexpr double kMinuteHandLength = 0.8;
constexpr double kHourHandLength = 0.6;
constexpr double kHubFraction = 0.2;  // hub diameter, as a fraction of the numerals' radius
constexpr double kHubOverHand = 3.0;  // a hub thinner than the hour hand: its thickness plus this

}  // namespace

// The layout's symbols:
//   a, b  the client area's width and height
//   c     the face's side: the smaller of a and b, at least kSmallestFace
//   f     the numerals' font size
//   w     the width of "12" at that size: each numeral's square box
//   g     where a numeral's box would stand at the face's centre
//   h     the radius of the circle the numerals' boxes stand on
//   l     the face's centre, the hands' pivot, in the panel's coordinates
//   o     the hub's diameter
// Every quantity is worked out in double precision from single-precision operands and
// rounded to single precision once, where it is stored; the layout is exact to that.
void TForm1::FormResize(ui::TComponent* /*Sender*/) {
  const float a = static_cast<float>(Form1->ClientWidth());
  const float b = static_cast<float>(Form1->ClientHeight());
  float c = a;
  if (a > b) c = b;
  if (kSmallestFace > c) c = static_cast<float>(kSmallestFace);

  Panel1->SetWidth(c);
  Panel1->SetHeight(c);
  Panel1->SetPositionX(static_cast<float>((static_cast<double>(a) - c) / 2.0));
  Panel1->SetPositionY(static_cast<float>((static_cast<double>(b) - c) / 2.0));

  const float f = static_cast<float>(c / kFontDivisor);
  Form1->Canvas().SetFontSize(f);
  const float w = Form1->Canvas().TextWidth("12");
  const float g = static_cast<float>(c / 2.0 - w / 2.0);
  const float h = static_cast<float>(c / 2.0 - w / 2.0 - kNumeralInset);

  for (int i = 1; i <= 12; ++i) {
    auto& text = dynamic_cast<ui::TText&>(*Form1->FindComponent("Text" + std::to_string(i)));
    text.SetText(std::to_string(i));
    text.SetFontSize(f);
    text.SetWidth(w);
    text.SetHeight(w);
    // (i - 3) * 30 degrees: numeral 3 to the right, 12 at the top.
    const double theta = static_cast<double>((i - 3) * 2) * std::numbers::pi / 12.0;
    text.SetPositionX(static_cast<float>(g + h * std::cos(theta)));
    text.SetPositionY(static_cast<float>(g + h * std::sin(theta)));
  }

  // Each hand's pivot, the middle of its box's left edge, sits on the face's centre.
  const float l = static_cast<float>(c / 2.0);
  const std::pair<ui::TLine*, double> hands[] = {
      {Line1, kSecondHandLength}, {Line2, kMinuteHandLength}, {Line3, kHourHandLength}};
  for (const auto& [line, length] : hands) {
    line->SetPositionX(l);
    line->SetPositionY(static_cast<float>(l - line->Height() / 2.0));
    line->SetWidth(static_cast<float>(h * length));
  }

  // The hub never gets smaller than the hour hand is thick.
  float o = static_cast<float>(h * kHubFraction);
  if (static_cast<double>(Line3->StrokeThickness()) > o)
    o = static_cast<float>(Line3->StrokeThickness() + kHubOverHand);
  Circle2->SetPositionX(static_cast<float>(l - o / 2.0));
  Circle2->SetPositionY(static_cast<float>(l - o / 2.0));
  Circle2->SetWidth(o);
  Circle2->SetHeight(o);
}

void TForm1::FormCreate(ui::TComponent* /*Sender*/) {
  ReadIni();
  TimeDisp();
}

void TForm1::FormShow(ui::TComponent* /*Sender*/) {
  Timer1->SetInterval(500);
  Timer1->SetEnabled(true);
}

// Disarmed while working, so a slow tick delays the next one instead of piling ticks up.
void TForm1::Timer1Timer(ui::TComponent* /*Sender*/) {
  Timer1->SetEnabled(false);
  TimeDisp();
  Timer1->SetInterval(500);
  Timer1->SetEnabled(true);
}

void TForm1::FormClose(ui::TComponent* /*Sender*/, ui::TCloseAction& /*Action*/) { WriteIni(); }

// Angles in degrees, clockwise from 3 o'clock; -90 points up. They are not brought into
// 0..360, so hour 12 gives 270. The hour position is held in single precision on purpose.
// A time the system cannot convert leaves the hands as they are; the next tick reads again.
void TForm1::TimeDisp() {
  ui::TTimeOfDay now;
  try {
    now = Application().LocalTime();
  } catch (const std::system_error&) {
    return;
  }
  Line1->SetRotationAngle(static_cast<float>(now.Second * 6.0 - 90.0));
  Line2->SetRotationAngle(static_cast<float>(now.Minute * 6.0 - 90.0));
  unsigned hour = now.Hour;
  if (hour > 12) hour -= 12;
  const float hourPosition = static_cast<float>(hour + now.Minute / 60.0);
  Line3->SetRotationAngle(static_cast<float>(hourPosition * 30.0 - 90.0));
}

// A missing or unreadable placement leaves the window as it is; the keys after a failure
// are not applied.
void TForm1::ReadIni() {
  const ui::TIniFile ini(ui::PlacementFile(Application().Platform()));
  try {
    Form1->SetLeft(ini.ReadInteger("Form", "X", 0));
    Form1->SetTop(ini.ReadInteger("Form", "Y", 0));
    Form1->SetWidth(ini.ReadInteger("Form", "W", 200));
    Form1->SetHeight(ini.ReadInteger("Form", "H", 160));
  } catch (...) {
  }
}

// A placement that cannot be written is given up without a word; the file keeps what it had.
void TForm1::WriteIni() {
  ui::TIniFile ini(ui::PlacementFile(Application().Platform()));
  try {
    ini.WriteInteger("Form", "X", Form1->Left());
    ini.WriteInteger("Form", "Y", Form1->Top());
    ini.WriteInteger("Form", "W", Form1->Width());
    ini.WriteInteger("Form", "H", Form1->Height());
  } catch (...) {
  }
}
