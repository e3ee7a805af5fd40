#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

// Something with a name that may own other components; owned ones die with their owner.
class TComponent {
 public:
  TComponent(TComponent* owner, std::string name);
  virtual ~TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  TComponent* Owner() const { return owner_; }
  // An owned component by name, compared without regard to ASCII case; nullptr if none.
  TComponent* FindComponent(std::string_view name) const;

  // Creates a component owned by this one; it lives as long as its owner.
  template <class T, class... Args>
  T* MakeComponent(std::string name, Args&&... args) {
    auto component = std::make_unique<T>(this, std::move(name), std::forward<Args>(args)...);
    T* result = component.get();
    components_.push_back(std::move(component));
    return result;
  }

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<std::unique_ptr<TComponent>> components_;
};

// A handler of an event that carries only the component that raised it.
using TNotifyEvent = std::function<void(TComponent* Sender)>;

}  // namespace ui
