/*
 * Stores a component's owner and name and finds an owned component by name, ASCII case ignored,
 * the first match winning.
 */
#include "ui/Component.h"

#include "ui/AsciiText.h"

namespace ui {

TComponent::TComponent(TComponent* owner, std::string name)
    : owner_(owner), name_(std::move(name)) {}

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (const auto& component : components_)
    if (EqualsIgnoringAsciiCase(std::string_view(component->Name()), name)) return component.get();
  return nullptr;
}

}  // namespace ui
