/*
 * Runs the POSIX placement rules end to end. Environment values and the account's home are turned
 * into a config home, the beside path into a path under it, and ChoosePlacementFile picks between
 * the two. The folder-making and read-only-folder tests then work on real temporary folders. The
 * read-only-folder test uses a headless platform whose executable path sets where the beside file
 * is.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <string>

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"
#include "ui/IniFile.h"
#include "ui/PlacementFile.h"
#include "ui/headless/HeadlessPlatform.h"
#include "ui/posix/PlacementLocation.h"

namespace {

namespace fs = std::filesystem;

// What the placement file's place depends on, as this system and this user could find it.
struct Situation {
  // The case table fills these positionally in this order, so rows may leave the trailing ones at
  // their defaults.
  bool folderRefusesWrites = false;
  bool fileThere = false;
  const char* xdgConfigHome = nullptr;
  const char* home = nullptr;
  bool installed = false;
  const char* accountHome = nullptr;
};

// ConfigHome gets XDG_CONFIG_HOME, HOME and the account's home in that order. Per the table, an
// absolute XDG_CONFIG_HOME wins, and an empty or relative one falls back to HOME plus .config. A
// relative HOME counts as none, and an empty or missing HOME falls back to the account's home.
fs::path PlacementIn(const Situation& s, const fs::path& beside) {
  // Positional, so this depends on PlacementFacts declaring installed, folderRefusesWrites,
  // fileThere and inConfigFolder in that order.
  ui::PlacementFacts facts{s.installed, s.folderRefusesWrites, s.fileThere, {}};
  if (const auto configHome = ui::ConfigHome({s.xdgConfigHome, s.home, s.accountHome}))
    facts.inConfigFolder = ui::InConfigFolder(beside, *configHome).native();
  return ui::ChoosePlacementFile(beside.native(), facts);
}

TEST(PlacementLocation, MovesOnlyAFileThatCannotBeMadeWhereAsked) {
  const fs::path beside = "/usr/bin/tokei-clock.ini";
  const struct {
    const char* name;
    Situation situation;
    fs::path expected;
  } cases[] = {
      {"writable folder", {false, false, "/x/cfg", "/home/u"}, beside},
      {"writable folder with the file", {false, true, "/x/cfg", "/home/u"}, beside},
      {"read-only folder with the file", {true, true, "/x/cfg", "/home/u"}, beside},
      {"read-only folder",
       {true, false, "/x/cfg", "/home/u"},
       "/x/cfg/tokei-clock/tokei-clock.ini"},
      {"no XDG_CONFIG_HOME",
       {true, false, nullptr, "/home/u"},
       "/home/u/.config/tokei-clock/tokei-clock.ini"},
      {"empty XDG_CONFIG_HOME",
       {true, false, "", "/home/u"},
       "/home/u/.config/tokei-clock/tokei-clock.ini"},
      {"relative XDG_CONFIG_HOME",
       {true, false, "cfg", "/home/u"},
       "/home/u/.config/tokei-clock/tokei-clock.ini"},
      {"no config folder at all", {true, false, nullptr, nullptr}, beside},
      {"relative HOME only", {true, false, nullptr, "home/u"}, beside},
      {"XDG_CONFIG_HOME with a trailing slash",
       {true, false, "/x/cfg/", "/home/u"},
       "/x/cfg/tokei-clock/tokei-clock.ini"},
      {"XDG_CONFIG_HOME spelt with // and /.",
       {true, false, "/x//cfg/.", "/home/u"},
       "/x/cfg/tokei-clock/tokei-clock.ini"},
      {"HOME with a trailing slash",
       {true, false, nullptr, "/home/u/"},
       "/home/u/.config/tokei-clock/tokei-clock.ini"},
      {"no HOME: the account's home",
       {true, false, nullptr, nullptr, false, "/home/acct"},
       "/home/acct/.config/tokei-clock/tokei-clock.ini"},
      {"empty HOME: the account's home",
       {true, false, nullptr, "", false, "/home/acct"},
       "/home/acct/.config/tokei-clock/tokei-clock.ini"},
      {"HOME wins over the account's home",
       {true, false, nullptr, "/home/u", false, "/home/acct"},
       "/home/u/.config/tokei-clock/tokei-clock.ini"},
      {"installed, folder writable",
       {false, false, "/x/cfg", "/home/u", true},
       "/x/cfg/tokei-clock/tokei-clock.ini"},
      {"installed, a file beside it",
       {true, true, "/x/cfg", "/home/u", true},
       "/x/cfg/tokei-clock/tokei-clock.ini"},
      {"installed, no config folder at all", {false, true, nullptr, nullptr, true}, fs::path()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlacementIn(c.situation, beside), c.expected);
  }
  EXPECT_EQ(PlacementIn({true, false, "/x/cfg", nullptr}, "/opt/clock.ini"),
            fs::path("/x/cfg/clock/clock.ini"));
}

// Returns 0 when stat fails, so a folder that was never made fails the 0700 comparison instead of
// throwing.
mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Users write XDG_CONFIG_HOME as they like; the folders are made whatever the spelling.
TEST(PlacementLocation, MakesTheConfigFolderHoweverItsNameIsSpelt) {
  // Each spelling is appended to an absolute folder path, giving a trailing slash, a doubled
  // slash, a trailing /. or all of these.
  for (const char* spelling : {"/", "//", "/.", "//./"}) {
    SCOPED_TRACE(spelling);
    const TemporaryFolder folder;
    const fs::path config = folder.Path() / "config";
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", config.string() + spelling);
    const fs::path file = PlacementIn({true, false, std::getenv("XDG_CONFIG_HOME"), "/home/u"},
                                      "/usr/bin/tokei-clock.ini");
    // Must create both the config home and the program's folder under it, each with mode 0700,
    // whatever slashes or dots the name carried.
    ui::CreatePlacementFolder(file);
    EXPECT_EQ(ModeOf(config), 0700u);
    EXPECT_EQ(ModeOf(config / "tokei-clock"), 0700u);
  }
}

// Root may write into any folder, so this runs as nobody (the test unit_tests_as_nobody).
TEST(PlacementLocation, ReadOnlyFolderWithoutTheFileUsesTheConfigFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anyway; unit_tests_as_nobody runs it";
  const TemporaryFolder folder;
  const fs::path& root = folder.Path();
  const fs::path installed = root / "bin", config = root / "home" / ".config";
  fs::create_directories(installed);
  fs::create_directories(root / "home");
  // 0555 lets the folder be read and entered but not written, which is the case that sends the
  // file to the config folder.
  fs::permissions(installed, static_cast<fs::perms>(0555));
  const ScopedEnvironment xdg("XDG_CONFIG_HOME", config.string());
  ui::headless::HeadlessPlatform platform;
  platform.SetExecutablePath(installed / "tokei-clock");
  // A new TIniFile per call, so the placement is chosen afresh each time from what is then on
  // disk.
  const auto placement = [&platform] { return ui::TIniFile(ui::PlacementFile(platform)); };

  placement().WriteInteger("Form", "X", 6);
  const fs::path kept = config / "tokei-clock" / "tokei-clock.ini";
  EXPECT_TRUE(fs::is_regular_file(kept));
  EXPECT_EQ(ModeOf(config), 0700u);
  EXPECT_EQ(ModeOf(kept.parent_path()), 0700u);
  EXPECT_EQ(placement().ReadInteger("Form", "X", 0), 6);
  // The write must not leave even a temporary file beside the program.
  EXPECT_TRUE(fs::is_empty(installed));

  // A file beside the program, once there, is the only one again.
  fs::permissions(installed, static_cast<fs::perms>(0755));
  {
    // Scoped so this TIniFile is gone before the folder is made read-only again.
    ui::TIniFile beside = placement();
    beside.WriteInteger("Form", "X", 9);
  }
  fs::permissions(installed, static_cast<fs::perms>(0555));
  // Reads 9, not the 6 in the config folder: the file beside the program now exists, so the
  // read-only folder no longer moves it.
  EXPECT_EQ(placement().ReadInteger("Form", "X", 0), 9);
}

}  // namespace
