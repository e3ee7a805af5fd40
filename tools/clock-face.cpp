// Runs the clock's start-up on the headless window system and prints, as one JSON object,
// the form's placement, every element's layout and every handler call in order.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "ObservedForm.h"
#include "TemporaryFolder.h"
#include "Unit1.h"
#include "clock-face/FaceReport.h"
#include "clock-face/Json.h"
#include "clock-face/Options.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessPlatform.h"

namespace {

using namespace clock_face;

// The clock writes its placement on closing; a copy keeps the user's file as it was.
void CopyPlacement(const std::filesystem::path& from, const std::filesystem::path& to) {
  try {
    std::filesystem::copy_file(from, to);
  } catch (const std::filesystem::filesystem_error& e) {
    // Reported as BadOption, so main prints it and exits with status 2, the same as for any other
    // bad command line.
    throw BadOption("--ini: cannot read " + from.string() + ": " + e.code().message());
  }
}

int Run(const Options& options) {
  const TemporaryFolder home("clock-face");
  // The copy sits next to the executable path set below, inside the per-run folder.
  if (options.ini) CopyPlacement(*options.ini, home.Path() / "clock.ini");

  auto owned = std::make_unique<ui::headless::HeadlessPlatform>();
  // The reference is taken before the pointer moves into the application, because owned is empty
  // after that move.
  ui::headless::HeadlessPlatform& platform = *owned;
  platform.SetExecutablePath(home.Path() / "clock");
  if (options.time) platform.SetLocalTime(*options.time);
  platform.SetWindowsVersion(options.windowsVersion);

  ui::TApplication application;
  application.Initialize(std::move(owned));
  // The observed subclass logs each handler call, and the log is read back after the run.
  application.CreateForm<ObservedForm>(Form1);

  if (options.client) {
    // Queued ahead of the report step below, so that step sees the client area after the user's
    // resize.
    platform.QueueStep(
        [&] { platform.Window().UserResizeClient(options.client->Width, options.client->Height); });
  }
  // Filled inside the queued step through the reference capture, and printed only after Run
  // returns.
  JsonObject result;
  platform.QueueStep([&] {
    result.Object("form", FormPlacement(*Form1))
        .String("look", ui::NameOf(platform.Look()))
        .String("font", Form1->Canvas().Font().Family)
        .Float("w", Form1->Canvas().TextWidth("12"))
        .Object("elements", Elements(*Form1));
    if (options.png) {
      // Everything is painted first so that the PNG holds the current drawing of every element.
      platform.Window().PaintAll();
      platform.Window().WritePng(*options.png);
    }
  });
  application.Run();

  std::vector<JsonObject> events;
  for (const HandlerCall& call : static_cast<const ObservedForm&>(*Form1).Calls()) {
    JsonObject& event = events.emplace_back().String("handler", call.Handler);
    if (call.Client)
      event.Int("ClientWidth", call.Client->Width).Int("ClientHeight", call.Client->Height);
  }
  result.Array("events", events);
  std::cout << result.Text() << '\n';
  // Errors that the clock showed are reported here but leave the exit status at 0.
  for (const std::string& error : platform.Errors())
    std::cerr << "clock-face: the clock showed: " << error << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Drops argv[0], the program name.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  try {
    return Run(ParseOptions(arguments));
  } catch (const BadOption& e) {
    std::cerr << "clock-face: " << e.what() << '\n';
    // Status 2 means a bad command line, and 1 means any other failure.
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "clock-face: " << e.what() << '\n';
    return 1;
  }
}
