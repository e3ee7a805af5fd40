/*
 * Records the name of each form and timer handler in call order by wrapping the handlers the base
 * form set up. Resize records also hold the client size.
 */
#include "ObservedForm.h"

#include <functional>
#include <utility>

#include "ui/Component.h"
#include "ui/Form.h"
#include "ui/Timer.h"

namespace {

// The handler, with a note taken just before each call.
template <class... Args, class Note>
std::function<void(Args...)> WithNote(Note note, std::function<void(Args...)> handler) {
  return [note = std::move(note), handler = std::move(handler)](Args... args) {
    note();
    // An empty handler is skipped, but its call is still noted.
    if (handler) handler(args...);
  };
}

}  // namespace

ObservedForm::ObservedForm(ui::TApplication& application) : TForm1(application) {
  auto called = [this](const char* handler) {
    return [this, handler] { calls_.push_back({handler, std::nullopt}); };
  };
  // The constructor body runs after the base constructor, so these are the handlers the base form
  // installed.
  OnCreate = WithNote(called("FormCreate"), std::move(OnCreate));
  OnShow = WithNote(called("FormShow"), std::move(OnShow));
  OnClose = WithNote(called("FormClose"), std::move(OnClose));
  Timer1->OnTimer = WithNote(called("Timer1Timer"), std::move(Timer1->OnTimer));
  OnResize = WithNote(
      [this] {
        // The size is read before the handler runs, so it is the size the handler sees.
        calls_.push_back({"FormResize", HandlerCall::ClientSize{ClientWidth(), ClientHeight()}});
      },
      std::move(OnResize));
}
