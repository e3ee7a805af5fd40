/*
 * Helpers the placement tests use to find their fixture folders and read the files in them.
 * Folders are listed in sorted order, a start file is parsed as four whitespace-separated
 * integers, and a file name is resolved to its wine- variant where the folder has one.
 */
#include "PlacementFixtures.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>

#include "Bytes.h"

namespace fs = std::filesystem;

std::vector<fs::path> PlacementFixtures() {
  std::vector<fs::path> cases;
  for (const auto& entry : fs::directory_iterator(CLOCK_PLACEMENT_FIXTURES))
    cases.push_back(entry.path());
  // Sorting keeps the order of the parameterised cases, and so their names, independent of the
  // order the directory iterator returns.
  std::sort(cases.begin(), cases.end());
  return cases;
}

ui::TWindowRect RectIn(const fs::path& startFile) {
  ui::TWindowRect rect{};
  std::istringstream(ReadBytes(startFile)) >> rect.Left >> rect.Top >> rect.Width >> rect.Height;
  return rect;
}

fs::path WineFile(const fs::path& fixture, std::string_view name) {
  const fs::path own = fixture / ("wine-" + std::string(name));
  return fs::exists(own) ? own : fixture / name;
}

std::vector<std::size_t> WineUndefinedBytes(const fs::path& fixture) {
  std::vector<std::size_t> offsets;
  std::istringstream lines(ReadBytes(fixture / "wine-closed.undefined"));
  // std::stoul reads only the leading number of each line and stops at the first non-digit, so the
  // reason after the offset is ignored; a line with no leading digits throws.
  for (std::string line; std::getline(lines, line);) offsets.push_back(std::stoul(line));
  return offsets;
}

std::string FixtureName(const ::testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.filename().string();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
}
