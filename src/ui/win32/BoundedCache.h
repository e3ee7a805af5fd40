#pragma once

#include <cstddef>
#include <map>
#include <utility>

// Nothing here needs Windows, so it is tested on every platform.
namespace ui::win32 {

// Values made once per key and kept, at most `capacity` of them. A key that would exceed the
// capacity first drops every value kept: after a resize the values of the old size are no
// longer asked for, and dropping all costs the current size no more than one rebuild.
template <typename Key, typename Value>
class BoundedCache {
 public:
  explicit BoundedCache(std::size_t capacity) : capacity_(capacity) {}

  // The value kept for `key`, or make() kept for it. A make() that throws keeps nothing.
  template <typename Make>
  Value Get(const Key& key, Make&& make) {
    if (const auto kept = values_.find(key); kept != values_.end()) return kept->second;
    Value made = std::forward<Make>(make)();
    if (values_.size() >= capacity_) values_.clear();
    values_.emplace(key, made);
    return made;
  }

  std::size_t Size() const { return values_.size(); }

 private:
  std::size_t capacity_;
  std::map<Key, Value> values_;
};

}  // namespace ui::win32
