/*
 * Tests BoundedCache, whose Get returns the value kept for a key or calls the given maker to
 * produce it and keep it. Size may never exceed the capacity given at construction, and a maker
 * that throws leaves nothing behind.
 */
#include "ui/win32/BoundedCache.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace ui::win32 {
namespace {

// Makes "value of KEY" and counts how often it was asked to.
struct CountingMaker {
  int made = 0;
  auto For(const std::string& key) {
    // Copies key, so the maker stays valid after the caller's string is gone.
    return [this, key] {
      ++made;
      return "value of " + key;
    };
  }
};

TEST(BoundedCache, MakesAValueOncePerKey) {
  BoundedCache<std::string, std::string> cache(4);
  CountingMaker maker;
  EXPECT_EQ(cache.Get("a", maker.For("a")), "value of a");
  EXPECT_EQ(cache.Get("b", maker.For("b")), "value of b");
  EXPECT_EQ(cache.Get("a", maker.For("a")), "value of a");
  EXPECT_EQ(cache.Get("b", maker.For("b")), "value of b");
  // Two distinct keys were asked for four times, so the maker ran only twice.
  EXPECT_EQ(maker.made, 2);
}

TEST(BoundedCache, NeverKeepsMoreThanItsCapacity) {
  BoundedCache<std::string, std::string> cache(3);
  CountingMaker maker;
  for (const char* key : {"a", "b", "c", "d", "e", "f", "g"}) {
    cache.Get(key, maker.For(key));
    // Seven distinct keys pass through a cache of three, so older entries must be dropped.
    EXPECT_LE(cache.Size(), 3U) << "after " << key;
  }
  // The newest key is kept through the drop that made room for it.
  cache.Get("g", maker.For("g"));
  // Asking for g again hits the cache, so the count stays at the seven first makes.
  EXPECT_EQ(maker.made, 7);
}

TEST(BoundedCache, AFailedMakeKeepsNothingAndIsTriedAgain) {
  BoundedCache<std::string, std::string> cache(2);
  EXPECT_THROW(
      cache.Get("a", []() -> std::string { throw std::runtime_error("CreateTextFormat failed"); }),
      std::runtime_error);
  // The throw propagates out of Get, and no entry is kept for a.
  EXPECT_EQ(cache.Size(), 0U);
  CountingMaker maker;
  EXPECT_EQ(cache.Get("a", maker.For("a")), "value of a");
  EXPECT_EQ(maker.made, 1);
}

}  // namespace
}  // namespace ui::win32
