#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ObservedForm.h"
#include "Unit1.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessPlatform.h"

// Runs the clock on the headless desktop from a folder of its own; Events() gives every
// handler call of the window as "Name" or "FormResize WxH" (the client size it saw).
class ClockRun {
 public:
  ClockRun() : folder_(MakeFolder()) {
    auto platform = std::make_unique<ui::headless::HeadlessPlatform>();
    platform_ = platform.get();
    platform_->SetExecutablePath(folder_ / "clock");
    app_.Initialize(std::move(platform));
  }
  ~ClockRun() { std::filesystem::remove_all(folder_); }
  ClockRun(const ClockRun&) = delete;
  ClockRun& operator=(const ClockRun&) = delete;

  std::filesystem::path IniPath() const { return folder_ / "clock.ini"; }
  void WriteIni(const std::string& text) const { std::ofstream(IniPath(), std::ios::binary) << text; }
  std::string ReadIni() const {
    std::ifstream in(IniPath(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  ui::headless::HeadlessPlatform& Platform() const { return *platform_; }
  ui::headless::HeadlessWindow& Window() const { return platform_->Window(); }
  TForm1& Form() const { return *Form1; }
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const HandlerCall& call : Observed().Calls()) {
      events.push_back(call.Handler);
      if (call.Client)
        events.back() += " " + std::to_string(call.Client->Width) + "x" + std::to_string(call.Client->Height);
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

  static std::filesystem::path MakeFolder() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    auto folder = std::filesystem::temp_directory_path() / ("clock-test-" + std::to_string(stamp));
    std::filesystem::create_directories(folder);
    return folder;
  }

  std::filesystem::path folder_;
  ui::TApplication app_;
  ui::headless::HeadlessPlatform* platform_;
};
