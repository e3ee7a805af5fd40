#include <memory>

#include "ui/AppIdentity.h"
#include "ui/Platform.h"
#include "ui/headless/HeadlessPlatform.h"

namespace ui {

// A desktop in memory names nothing to anyone.
std::unique_ptr<Platform> CreatePlatform(const TAppIdentity& /*identity*/) {
  return std::make_unique<headless::HeadlessPlatform>();
}

}  // namespace ui
