#pragma once

#include "Json.h"
#include "Unit1.h"

namespace clock_face {

// The form's placement and every element's layout, as the window layer holds them.
JsonObject FormPlacement(const TForm1& form);
JsonObject Elements(const TForm1& form);

}  // namespace clock_face
