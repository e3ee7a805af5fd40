#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Bytes.h"
#include "PlacementFixtures.h"
#include "TemporaryFolder.h"
#include "ui/IniFile.h"
#include "ui/MinimumWindowSize.h"

namespace {

namespace fs = std::filesystem;

// Where the user moves the window before closing it, as in the fixtures' closed.ini.
constexpr std::int32_t kMovedX = 33, kMovedY = 44;

// What the clock reads at start: its four keys with their defaults, the size raised to the
// smallest window the desktop that made the fixtures allows.
ui::TWindowRect PlacementAtStart(const ui::TIniFile& ini) {
  return {ini.ReadInteger("Form", "X", 0), ini.ReadInteger("Form", "Y", 0),
          std::max(ini.ReadInteger("Form", "W", 200), ui::kMinimumWindowWidth),
          std::max(ini.ReadInteger("Form", "H", 160), ui::kMinimumWindowHeight)};
}

// What the clock writes at close after the user moved the window.
void CloseMoved(ui::TIniFile& ini, const ui::TWindowRect& atStart) {
  ini.WriteInteger("Form", "X", kMovedX);
  ini.WriteInteger("Form", "Y", kMovedY);
  ini.WriteInteger("Form", "W", atStart.Width);
  ini.WriteInteger("Form", "H", atStart.Height);
}

// The Windows TIniFile, through the system's profile functions, on each placement fixture.
class WindowsIniFileFixture : public ::testing::TestWithParam<fs::path> {};

TEST_P(WindowsIniFileFixture, StartsAtItsPlacementAndClosesToItsFile) {
  const fs::path& fixture = GetParam();
  ASSERT_TRUE(fs::is_regular_file(fixture / "start")) << fixture;
  const TemporaryFolder folder;
  const fs::path file = folder.Path() / "clock.ini";
  fs::copy_file(fixture / "input.ini", file);
  ui::TIniFile ini(file);

  const ui::TWindowRect atStart = PlacementAtStart(ini);
  CloseMoved(ini, atStart);

  EXPECT_EQ(atStart, RectIn(WineFile(fixture, "start")));
  std::string closed = ReadBytes(file);
  const std::string expected = ReadBytes(WineFile(fixture, "closed.ini"));
  for (const std::size_t offset : WineUndefinedBytes(fixture))
    if (offset < closed.size() && offset < expected.size()) closed[offset] = expected[offset];
  EXPECT_EQ(closed, expected);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, WindowsIniFileFixture, ::testing::ValuesIn(PlacementFixtures()),
                         FixtureName);

std::set<std::wstring> WindowsFolderNames() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  std::set<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(fs::path(std::wstring(folder, length))))
    names.insert(entry.path().filename().wstring());
  return names;
}

// Folders of 50 characters each, nested until the path is longer than MAX_PATH, made through
// the long-path prefix, which the profile functions do not take; removed again with it.
class LongFolder {
 public:
  explicit LongFolder(const fs::path& base) {
    std::wstring path = L"\\\\?\\" + fs::path(base).make_preferred().wstring();
    while (path.size() < MAX_PATH + 20) {
      path += L"\\" + std::wstring(50, L'd');
      EXPECT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
      made_.push_back(path);
    }
  }
  ~LongFolder() {
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
      DeleteFileW((*folder + L"\\clock.ini").c_str());
      RemoveDirectoryW(folder->c_str());
    }
  }
  LongFolder(const LongFolder&) = delete;
  LongFolder& operator=(const LongFolder&) = delete;

  // Without the prefix.
  std::wstring Path() const { return made_.back().substr(4); }
  std::wstring Prefixed() const { return made_.back(); }

 private:
  std::vector<std::wstring> made_;
};

// A path the profile functions would cut short, or put in the Windows folder, leaves the
// program without a placement file: reads give the defaults, a write fails, and no file is
// written anywhere.
TEST(WindowsIniFile, APathTheProfileFunctionsCannotTakeIsNoPlacementFile) {
  const TemporaryFolder folder;
  const LongFolder deep(folder.Path());
  const std::wstring deepFile = deep.Path() + L"\\clock.ini";
  const std::string stored = "[Form]\r\nX=5\r\n";
  {
    const HANDLE file = CreateFileW((deep.Prefixed() + L"\\clock.ini").c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, stored.data(), static_cast<DWORD>(stored.size()), &written, nullptr);
    CloseHandle(file);
  }
  const std::set<std::wstring> windowsBefore = WindowsFolderNames();
  const std::wstring withNul =
      (folder.Path() / L"clock").wstring() + std::wstring(1, L'\0') + L".ini";
  for (const std::wstring& path : {deepFile, std::wstring(), std::wstring(L"clock.ini"), withNul}) {
    SCOPED_TRACE(fs::path(path).string());
    ui::TIniFile ini{fs::path(path)};
    EXPECT_EQ(ini.ReadInteger("Form", "X", 7), 7);
    try {
      ini.WriteInteger("Form", "X", 9);
      ADD_FAILURE() << "no exception";
    } catch (const ui::EIniFileException& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("cannot write \"")) << e.what();
      EXPECT_TRUE(std::string(e.what()).ends_with("\": the profile functions cannot take its path"))
          << e.what();
    }
  }
  EXPECT_EQ(WindowsFolderNames(), windowsBefore);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

}  // namespace
