#include "ui/Platform.h"
#include "ui/headless/HeadlessPlatform.h"

namespace ui {

std::unique_ptr<Platform> CreatePlatform() { return std::make_unique<headless::HeadlessPlatform>(); }

}  // namespace ui
