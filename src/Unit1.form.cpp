// The window's form description: every element of the face with its fixed settings,
// created in paint order.
#include "Unit1.h"

#include <string>

#include "ui/Application.h"
#include "ui/Component.h"
#include "ui/Control.h"
#include "ui/Elements.h"
#include "ui/Form.h"
#include "ui/Timer.h"
#include "ui/Types.h"

// Positions and sizes set here are initial values; FormResize sets the panel, numerals, hands and
// hub again from the client size.
TForm1::TForm1(ui::TApplication& application) : ui::TForm(application, "Form1") {
  SetLeft(0);
  SetTop(0);
  SetCaption("時計");
  SetClientHeight(160);
  SetClientWidth(200);
  // Each form event forwards to its member handler.
  OnCreate = [this](ui::TComponent* sender) { FormCreate(sender); };
  OnClose = [this](ui::TComponent* sender, ui::TCloseAction& action) { FormClose(sender, action); };
  OnResize = [this](ui::TComponent* sender) { FormResize(sender); };
  OnShow = [this](ui::TComponent* sender) { FormShow(sender); };

  // The timer stays off until FormShow sets its 500 ms interval and enables it.
  Timer1 = MakeComponent<ui::TTimer>("Timer1", application);
  Timer1->SetEnabled(false);
  Timer1->OnTimer = [this](ui::TComponent* sender) { Timer1Timer(sender); };

  Panel1 = MakeComponent<ui::TPanel>("Panel1");
  Panel1->SetParent(*this);
  Panel1->SetPositionX(24);
  Panel1->SetPositionY(8);
  Panel1->SetWidth(145);
  Panel1->SetHeight(145);
  // Anything reaching past the square face is cut at the panel's edge.
  Panel1->SetClipChildren(true);

  Circle1 = MakeComponent<ui::TCircle>("Circle1");
  Circle1->SetParent(*Panel1);
  // alClient makes the dial fill the whole panel.
  Circle1->SetAlign(ui::TAlignLayout::alClient);
  Circle1->SetWidth(145);
  Circle1->SetHeight(145);

  // Pointers to the members, so that the loop can store each new numeral into Text1 to Text12.
  ui::TText** numerals[] = {&Text1, &Text2, &Text3, &Text4,  &Text5,  &Text6,
                            &Text7, &Text8, &Text9, &Text10, &Text11, &Text12};
  for (int i = 0; i < 12; ++i) {
    // The names "Text1" to "Text12" matter: FormResize looks each numeral up by this name and
    // casts it to TText.
    ui::TText* text = MakeComponent<ui::TText>("Text" + std::to_string(i + 1));
    text->SetParent(*Panel1);
    text->SetColor(ui::claBlack);
    text->SetWidth(25);
    text->SetHeight(33);
    *numerals[i] = text;
  }

  struct Hand {
    // A reference to the member pointer, so assigning hand.line fills Line1, Line2 or Line3.
    ui::TLine*& line;
    const char* name;
    float height;
    float x, y;
    ui::TAlphaColor color;
    float thickness;
  };
  const Hand hands[] = {
      {Line1, "Line1", 1, 16, 48, ui::claRed, 1},
      {Line2, "Line2", 3, 24, 56, ui::claBlue, 3},
      {Line3, "Line3", 8, 32, 64, ui::claBlack, 8},
  };
  for (const Hand& hand : hands) {
    hand.line = MakeComponent<ui::TLine>(hand.name);
    hand.line->SetParent(*Panel1);
    hand.line->SetLineType(ui::TLineType::ltTop);
    // The pivot is the middle of the left edge, so rotation turns the line about the point
    // FormResize places at the face's centre.
    hand.line->SetRotationCenter({0, 0.5F});
    // Each hand's height equals its stroke thickness.
    hand.line->SetHeight(hand.height);
    hand.line->SetWidth(82);
    hand.line->SetPositionX(hand.x);
    hand.line->SetPositionY(hand.y);
    hand.line->SetStrokeColor(hand.color);
    hand.line->SetStrokeThickness(hand.thickness);
  }

  // Created after the hands so that, in paint order, the hub covers where they meet.
  Circle2 = MakeComponent<ui::TCircle>("Circle2");
  Circle2->SetParent(*Panel1);
  Circle2->SetPositionX(40);
  Circle2->SetPositionY(72);
  Circle2->SetWidth(25);
  Circle2->SetHeight(25);
}
