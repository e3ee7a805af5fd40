#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "ui/Application.h"

// A call of one of the clock's handlers, as seen on entry.
struct HandlerCall {
  struct ClientSize {
    std::int32_t Width;
    std::int32_t Height;
  };
  std::string Handler;
  std::optional<ClientSize> Client;  // for FormResize: the size it lays out for
};

// The clock's form with every handler call noted before the handler runs.
class ObservedForm : public TForm1 {
 public:
  explicit ObservedForm(ui::TApplication& application);

  const std::vector<HandlerCall>& Calls() const { return calls_; }
  void ForgetCalls() { calls_.clear(); }

 private:
  std::vector<HandlerCall> calls_;
};
