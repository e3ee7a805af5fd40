#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/AppIdentity.h"
#include "ui/ErrorText.h"
#include "ui/Form.h"
#include "ui/Platform.h"
#include "ui/Types.h"

namespace ui {

// The application object: creates the registered forms, runs the event loop and ends it
// when the main form closes.
class TApplication {
 public:
  TApplication() = default;
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Connects to the window system of the backend the program links, under its identity.
  void Initialize(const TAppIdentity& identity) {
    name_ = identity.Name;
    Initialize(CreatePlatform(identity));
  }
  // Runs on a platform made by the caller, such as a headless one.
  void Initialize(std::unique_ptr<ui::Platform> platform);

  // Records a form class T and the variable that will point to it; Run creates it.
  template <class T, class V>
  void CreateForm(V*& reference) {
    registered_.push_back([this, &reference]() -> std::unique_ptr<TForm> {
      auto form = std::make_unique<T>(*this);
      reference = form.get();
      return form;
    });
  }

  // Creates the registered forms, shows the first as the main form and runs the event loop
  // until Terminate. Returns at once, creating nothing, where another program of its kind runs
  // on the same placement file (Platform::ClaimPlacementFile).
  void Run();
  void Terminate();
  // Shows the message of an exception that escaped a handler; the program goes on.
  void HandleException(std::exception_ptr exception);
  // Shows the message of an exception that ended the program: through the platform once there
  // is one, else as the backend the program links tells of a failure before it.
  void HandleFatalException(std::exception_ptr exception) {
    if (platform_)
      HandleException(exception);
    else
      ShowStartupError(name_, ExceptionText(exception));
  }

  TForm* MainForm() const { return mainForm_; }
  ui::Platform& Platform() const { return *platform_; }
  TTimeOfDay LocalTime() const { return platform_->LocalTime(); }

 private:
  std::string name_;  // the program's, for a message before the platform can show one
  std::unique_ptr<ui::Platform> platform_;
  std::vector<std::function<std::unique_ptr<TForm>()>> registered_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
};

}  // namespace ui
