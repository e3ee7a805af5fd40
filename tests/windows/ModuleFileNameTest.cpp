#include "ui/win32/ModuleFileName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The program's path as the system has it, read into a buffer that is surely large enough.
std::wstring WholePath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

// A first buffer too short for the path, as MAX_PATH is for one of more than 260 characters:
// the path comes back whole, with no terminator inside it.
TEST(ModuleFileName, IsReadWholeWhateverTheFirstBufferHolds) {
  const std::wstring whole = WholePath();
  ASSERT_GT(whole.size(), 4U);
  for (const std::size_t capacity :
       {std::size_t{0}, std::size_t{1}, std::size_t{2}, whole.size() - 1, whole.size(),
        whole.size() + 1, std::size_t{MAX_PATH + 1}}) {
    SCOPED_TRACE(capacity);
    const std::wstring path = ui::win32::ModuleFileName(nullptr, capacity);
    EXPECT_EQ(path, whole);
    EXPECT_EQ(path.find(L'\0'), std::wstring::npos);
  }
}

}  // namespace
