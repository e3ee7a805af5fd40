#include "ui/Application.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "ui/ErrorText.h"
#include "ui/PlacementFile.h"

namespace ui {

// Forms go before the platform whose windows they hold.
TApplication::~TApplication() { forms_.clear(); }

void TApplication::Initialize(std::unique_ptr<ui::Platform> platform) {
  platform_ = std::move(platform);
}

void TApplication::Run() {
  if (!platform_) throw std::logic_error("TApplication::Run before Initialize");
  // A second start for a placement file in use hands over to the program already using it,
  // before anything is created or read.
  if (!platform_->ClaimPlacementFile(PlacementFile(*platform_))) return;
  for (auto& create : std::exchange(registered_, {})) {
    forms_.push_back(create());
    TForm& form = *forms_.back();
    if (!mainForm_) mainForm_ = &form;
    form.AfterConstruction();
  }
  if (mainForm_) mainForm_->Show();
  platform_->RunLoop();
}

void TApplication::Terminate() { platform_->Quit(); }

void TApplication::HandleException(std::exception_ptr exception) {
  platform_->ShowError(ExceptionText(exception));
}

}  // namespace ui
