/*
 * Builds the JSON for the form's placement and for its elements. The elements come out as one flat
 * object keyed by control name: the timer entry first, then every control reached depth-first from
 * the form, each parent before its children.
 */
#include "FaceReport.h"

namespace clock_face {

namespace {

void AddTree(JsonObject& elements, const ui::TControl& control) {
  JsonObject element;
  element.Float("X", control.Position().X)
      .Float("Y", control.Position().Y)
      .Float("Width", control.Width())
      .Float("Height", control.Height())
      .Float("RotationAngle", control.RotationAngle());
  // Text controls also report their text and font size.
  if (const auto* text = dynamic_cast<const ui::TText*>(&control))
    element.String("Text", text->Text()).Float("FontSize", text->Font().Size);
  // Names are not checked for repeats, so two controls with the same name give two members under
  // one key.
  elements.Object(control.Name(), element);
  for (const ui::TControl* child : control.Controls()) AddTree(elements, *child);
}

}  // namespace

JsonObject FormPlacement(const TForm1& form) {
  return JsonObject()
      .Int("Left", form.Left())
      .Int("Top", form.Top())
      .Int("Width", form.Width())
      .Int("Height", form.Height())
      .Int("ClientWidth", form.ClientWidth())
      .Int("ClientHeight", form.ClientHeight());
}

JsonObject Elements(const TForm1& form) {
  JsonObject elements;
  elements.Object("Timer1", JsonObject()
                                .Int("Interval", form.Timer1->Interval())
                                .Bool("Enabled", form.Timer1->Enabled()));
  for (const ui::TControl* control : form.Controls()) AddTree(elements, *control);
  return elements;
}

}  // namespace clock_face
