#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "Bytes.h"
#include "PlacementFixtures.h"
#include "TemporaryFolder.h"
#include "ui/IniFile.h"
#include "ui/headless/Desktop.h"

namespace {

namespace fs = std::filesystem;

// Where the user moves the window before closing it, as in the fixtures' closed.ini.
constexpr std::int32_t kMovedX = 33, kMovedY = 44;

// What the clock reads at start: its four keys with their defaults, the size raised to the
// smallest window the desktop that made the fixtures allows.
ui::TWindowRect PlacementAtStart(const ui::TIniFile& ini) {
  return {ini.ReadInteger("Form", "X", 0), ini.ReadInteger("Form", "Y", 0),
          std::max(ini.ReadInteger("Form", "W", 200), ui::headless::kMinimumWidth),
          std::max(ini.ReadInteger("Form", "H", 160), ui::headless::kMinimumHeight)};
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
  EXPECT_EQ(ReadBytes(file), ReadBytes(WineFile(fixture, "closed.ini")));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, WindowsIniFileFixture, ::testing::ValuesIn(PlacementFixtures()),
                         FixtureName);

}  // namespace
