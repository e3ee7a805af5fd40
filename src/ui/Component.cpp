#include "ui/Component.h"

#include <algorithm>

namespace ui {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

TComponent::TComponent(TComponent* owner, std::string name)
    : owner_(owner), name_(std::move(name)) {}

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (const auto& component : components_)
    if (SameName(component->Name(), name)) return component.get();
  return nullptr;
}

}  // namespace ui
