#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Bytes.h"
#include "ObservedForm.h"
#include "TemporaryFolder.h"
#include "Unit1.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessPlatform.h"

// Runs the clock on the headless desktop from a folder of its own; Events() gives every
// handler call of the window as "Name" or "FormResize WxH" (the client size it saw).
class ClockRun {
 public:
  ClockRun() {
    auto platform = std::make_unique<ui::headless::HeadlessPlatform>();
    platform_ = platform.get();
    platform_->SetExecutablePath(folder_.Path() / "clock");
    app_.Initialize(std::move(platform));
  }
  ClockRun(const ClockRun&) = delete;
  ClockRun& operator=(const ClockRun&) = delete;

  std::filesystem::path IniPath() const { return folder_.Path() / "clock.ini"; }
  void WriteIni(const std::string& text) const { WriteBytes(IniPath(), text); }
  std::string ReadIni() const { return ReadBytes(IniPath()); }

  ui::headless::HeadlessPlatform& Platform() const { return *platform_; }
  ui::headless::HeadlessWindow& Window() const { return platform_->Window(); }
  TForm1& Form() const { return *Form1; }
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const HandlerCall& call : Observed().Calls()) {
      events.push_back(call.Handler);
      if (call.Client)
        events.back() +=
            " " + std::to_string(call.Client->Width) + "x" + std::to_string(call.Client->Height);
    }
    return events;
  }
  void ClearEvents() const { Observed().ForgetCalls(); }

  // Queues a step for the event loop; when the steps run out, the user closes the window.
  void Then(std::function<void()> step) { platform_->QueueStep(std::move(step)); }
  void Run() {
    app_.CreateForm<ObservedForm>(Form1);
    app_.Run();
  }

 private:
  static ObservedForm& Observed() { return static_cast<ObservedForm&>(*Form1); }

  TemporaryFolder folder_;
  ui::TApplication app_;
  ui::headless::HeadlessPlatform* platform_;
};
