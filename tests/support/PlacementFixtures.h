#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Types.h"

// The plain-bytes cases, one folder each under tests/data/placement: input.ini where the
// placement file belongs, `start` the outer rectangle at start ("X Y W H"), closed.ini the
// file after the user moved the window and closed it. The fuzzers take the same files as seeds.
std::vector<std::filesystem::path> PlacementFixtures();

// The rectangle a `start` file holds.
ui::TWindowRect RectIn(const std::filesystem::path& startFile);

// The fixture's file `name` for Windows' profile functions as Wine has them. Where they rightly
// read or write a case otherwise than the clock's own file code (they rewrite lines as CRLF, drop
// what they do not read as text, take UTF-16 only after a BOM), the folder holds their result as
// wine-<name>; otherwise they agree and it is <name> itself.
std::filesystem::path WineFile(const std::filesystem::path& fixture, std::string_view name);

// The offsets into the fixture's wine-closed.ini of bytes Wine's profile functions leave
// undefined, not to be compared: one a line of its wine-closed.undefined, the rest of the line
// saying why; none where the fixture has no such file.
std::vector<std::size_t> WineUndefinedBytes(const std::filesystem::path& fixture);

// The fixture's folder name in letters, digits and underscores, for a parameterised test.
std::string FixtureName(const ::testing::TestParamInfo<std::filesystem::path>& info);
