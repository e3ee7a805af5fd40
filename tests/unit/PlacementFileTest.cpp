/*
 * Tests the rule that picks the placement file from the path beside the program and a set of
 * facts, with no file system involved.
 */
#include "ui/PlacementFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies the characters one by one, so the same text works whatever character type FilePath holds.
ui::FilePath PathOf(const std::string& text) { return ui::FilePath(text.begin(), text.end()); }

// The choice alone, the same on every platform; what the facts are is each platform's.
TEST(PlacementFile, StaysBesideTheProgramUnlessTheFactsSendItToTheConfigFolder) {
  const ui::FilePath beside = PathOf("/opt/clock/clock.ini");
  const ui::FilePath config = PathOf("/home/u/.config/clock/clock.ini");
  // None stands for the empty FilePath, which ChoosePlacementFile returns when an installed
  // program has no config folder to go to.
  enum class Chosen { Beside, ConfigFolder, None };
  const struct {
    const char* name;
    bool installed, folderRefusesWrites, fileThere, configFolder;
    Chosen expected;
  } cases[] = {
      {"no facts, as on Windows", false, false, false, false, Chosen::Beside},
      {"installed", true, false, false, true, Chosen::ConfigFolder},
      {"installed, without a config folder", true, false, false, false, Chosen::None},
      {"folder refuses writes", false, true, false, true, Chosen::ConfigFolder},
      {"folder refuses writes, the file there", false, true, true, true, Chosen::Beside},
      {"folder refuses writes, without a config folder", false, true, false, false, Chosen::Beside},
      {"writable folder, a config folder", false, false, false, true, Chosen::Beside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::PlacementFacts facts;
    facts.installed = c.installed;
    facts.folderRefusesWrites = c.folderRefusesWrites;
    facts.fileThere = c.fileThere;
    // Leaving inConfigFolder unset is how a case says no config folder could be found; a folder
    // that refuses writes then keeps the beside path.
    if (c.configFolder) facts.inConfigFolder = config;
    const ui::FilePath expected = c.expected == Chosen::Beside         ? beside
                                  : c.expected == Chosen::ConfigFolder ? config
                                                                       : ui::FilePath();
    EXPECT_EQ(ui::ChoosePlacementFile(beside, facts), expected);
  }
}

}  // namespace
