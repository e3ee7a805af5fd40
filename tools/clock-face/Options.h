#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "ui/Look.h"
#include "ui/Types.h"

namespace clock_face {

// A command line the tool cannot run with; its message is one line for the user.
class BadOption : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ClientSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

struct Options {
  std::optional<ClientSize> client;
  std::optional<ui::TTimeOfDay> time;
  std::optional<std::filesystem::path> ini;
  std::optional<ui::TWindowsVersion> windowsVersion;
  std::optional<std::filesystem::path> png;
};

// Options as "--name value" or "--name=value"; throws BadOption.
Options ParseOptions(std::span<const std::string_view> arguments);

}  // namespace clock_face
