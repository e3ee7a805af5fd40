#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ui/Types.h"

// The plain-bytes cases, one folder each under tests/data/placement: input.ini where the
// placement file belongs, `start` the outer rectangle at start ("X Y W H"), closed.ini the
// file after the user moved the window and closed it. The fuzzers take the same files as seeds.
std::vector<std::filesystem::path> PlacementFixtures();

// The rectangle a `start` file holds.
ui::TWindowRect RectIn(const std::filesystem::path& startFile);

// The fixture's folder name in letters, digits and underscores, for a parameterised test.
std::string FixtureName(const ::testing::TestParamInfo<std::filesystem::path>& info);
