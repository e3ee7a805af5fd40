#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Unit1.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessPlatform.h"

// Runs the clock on the headless desktop from a folder of its own, recording every handler
// call of the window as "Name" or "FormResize WxH" (the client size it saw).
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
  std::vector<std::string>& Events() const { return static_cast<Recording&>(*Form1).events; }

  // Queues a step for the event loop; when the steps run out, the user closes the window.
  void Then(std::function<void()> step) { platform_->QueueStep(std::move(step)); }
  void Run() {
    app_.CreateForm<Recording>(Form1);
    app_.Run();
  }

 private:
  // The clock with each handler binding wrapped so that the call is logged first.
  class Recording : public TForm1 {
   public:
    std::vector<std::string> events;

    explicit Recording(ui::TApplication& application) : TForm1(application) {
      Wrap(OnCreate, "FormCreate");
      Wrap(OnShow, "FormShow");
      Wrap(Timer1->OnTimer, "Timer1Timer");
      auto resize = OnResize;
      OnResize = [this, resize](ui::TComponent* sender) {
        Log("FormResize " + std::to_string(ClientWidth()) + "x" + std::to_string(ClientHeight()));
        resize(sender);
      };
      auto close = OnClose;
      OnClose = [this, close](ui::TComponent* sender, ui::TCloseAction& action) {
        Log("FormClose");
        close(sender, action);
      };
    }

   private:
    void Wrap(ui::TNotifyEvent& event, std::string name) {
      event = [this, name, inner = event](ui::TComponent* sender) {
        Log(name);
        inner(sender);
      };
    }
    void Log(std::string entry) { events.push_back(std::move(entry)); }
  };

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
