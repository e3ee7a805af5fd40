#include <cstdio>
#include <memory>
#include <string_view>

#include "ui/AppIdentity.h"
#include "ui/ErrorText.h"
#include "ui/Platform.h"
#include "ui/headless/HeadlessPlatform.h"

namespace ui {

// A desktop in memory names nothing to anyone.
std::unique_ptr<Platform> CreatePlatform(const TAppIdentity& /*identity*/) {
  return std::make_unique<headless::HeadlessPlatform>();
}

void ShowStartupError(std::string_view programName, std::string_view message) {
  std::fprintf(stderr, "%s\n", ErrorLine(programName, message).c_str());
}

}  // namespace ui
