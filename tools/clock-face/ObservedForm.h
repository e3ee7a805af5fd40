#pragma once

#include <vector>

#include "Json.h"
#include "Unit1.h"

namespace clock_face {

// The clock's form with every handler call logged before the handler runs.
class ObservedForm : public TForm1 {
 public:
  explicit ObservedForm(ui::TApplication& application);

  // {"handler": name}, and the client size on entry for FormResize.
  const std::vector<JsonObject>& Calls() const { return calls_; }

 private:
  std::vector<JsonObject> calls_;
};

}  // namespace clock_face
