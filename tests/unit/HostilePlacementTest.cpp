#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "Bytes.h"
#include "ClockRun.h"
#include "PlacementFixtures.h"
#include "ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;

constexpr ui::TWindowRect kDefaults{0, 0, 200, 160};
// Where the user moves the window before closing it, so that the close has something to write.
constexpr std::int32_t kMovedX = 33, kMovedY = 44;

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// What stands at a path, in enough detail to tell that nobody touched it.
struct Snapshot {
  fs::file_type type;
  ino_t inode;
  off_t size;
  std::int64_t modifiedNs;
  mode_t mode;
  std::optional<fs::path> linkTarget;
  std::set<std::string> entries;     // of a folder
  std::optional<std::string> bytes;  // of a regular file that is not huge

  static Snapshot Of(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
      return {fs::file_type::not_found, 0, 0, 0, 0, {}, {}, {}};
    Snapshot s{fs::symlink_status(path).type(),
               status.st_ino,
               status.st_size,
               status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
               status.st_mode,
               {},
               {},
               {}};
    if (s.type == fs::file_type::symlink) s.linkTarget = fs::read_symlink(path);
    if (s.type == fs::file_type::directory) s.entries = Entries(path);
    if (s.type == fs::file_type::regular && s.size <= 4 * 1024 * 1024) s.bytes = ReadBytes(path);
    return s;
  }
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// The clock started, moved by the user and closed, with how long start-up took.
struct Outcome {
  ui::TWindowRect atStart;
  std::chrono::duration<double, std::milli> startUp;
  std::vector<std::string> errors;
};

Outcome StartMoveAndClose(ClockRun& run) {
  Outcome outcome;
  const auto started = std::chrono::steady_clock::now();
  run.Then([&] {
    outcome.startUp = std::chrono::steady_clock::now() - started;
    outcome.atStart = run.Window().Bounds();
    run.Window().UserMove(kMovedX, kMovedY);
  });
  run.Run();
  outcome.errors = run.Platform().Errors();
  return outcome;
}

std::string Placement(std::string_view eol, std::int32_t w, std::int32_t h) {
  const std::string e(eol);
  return "[Form]" + e + "X=" + std::to_string(kMovedX) + e + "Y=" + std::to_string(kMovedY) + e +
         "W=" + std::to_string(w) + e + "H=" + std::to_string(h) + e;
}

// Files nobody should have: start-up reads what it can and stays quick, nothing is shown,
// and the close changes no byte but the values it writes, or leaves the file alone.
TEST(HostilePlacement, StartsFromWhatCanBeReadAndChangesNothingElse) {
  constexpr std::size_t kMiB = 1024 * 1024;
  const std::string longLine =
      "[Form]\r\nX=10\r\nY=20\r\n;" + std::string(1'000'000, 'a') + "\r\nW=300\r\nH=250\r\n";
  const std::string bigSection = [] {
    std::string section = "[Other]\r\n";
    for (int i = 0; section.size() < 1'100'000; ++i)
      section += "K" + std::to_string(i) + "=" + std::string(40, 'v') + "\r\n";
    return section;
  }();
  const auto file = [](std::string bytes) {
    return [bytes](const fs::path& p) { WriteBytes(p, bytes); };
  };

  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    ui::TWindowRect atStart;
    std::optional<std::string> written;  // the file after closing; none: left exactly as it was
    std::set<std::string> entries = {"clock.ini"};
  } cases[] = {
      {"a line of 1 MB",
       file(longLine),
       {10, 20, 300, 250},
       "[Form]\r\nX=33\r\nY=44\r\n;" + std::string(1'000'000, 'a') + "\r\nW=300\r\nH=250\r\n"},
      // Lines too long to keep count as comments; new keys go after them.
      {"a line of 2 MiB",
       file("[Form]\r\nX=10\r\n;" + std::string(2 * kMiB, 'a')),
       {10, 0, 200, 160},
       "[Form]\r\nX=33\r\n;" + std::string(2 * kMiB, 'a') + "\r\nY=44\r\nW=200\r\nH=160\r\n"},
      {"100 MiB, sparse",
       [](const fs::path& p) {
         WriteBytes(p, "[Form]\r\nX=10\r\n");
         fs::resize_file(p, 100 * kMiB);
       },
       {10, 0, 200, 160},
       "[Form]\r\nX=33\r\n" + std::string(100 * kMiB - 14, '\0') +
           "\r\nY=44\r\nW=200\r\nH=160\r\n"},
      {"[Form] first, then 1.1 MB of another section",
       file("[Form]\r\nX=10\r\nY=20\r\nW=300\r\nH=250\r\n" + bigSection),
       {10, 20, 300, 250},
       Placement("\r\n", 300, 250) + bigSection},
      {"a folder",
       [](const fs::path& p) {
         fs::create_directory(p);
         WriteBytes(p / "inside", "[Form]\r\nX=10\r\n");
       },
       kDefaults, std::nullopt},
      // The link is followed as every reader and writer of files does: its target is created
      // and the link stays.
      {"dangling link",
       [](const fs::path& p) { fs::create_symlink("made.ini", p); },
       kDefaults,
       Placement("\r\n", 200, 160),
       {"clock.ini", "made.ini"}},
      {"link loop", [](const fs::path& p) { fs::create_symlink("clock.ini", p); }, kDefaults,
       std::nullopt},
      // Opened without waiting for a writer; the test's timeout catches a hang.
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, kDefaults,
       std::nullopt},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClockRun run;
    c.make(run.IniPath());
    const Snapshot before = Snapshot::Of(run.IniPath());

    const Outcome outcome = StartMoveAndClose(run);
    std::printf("[ hostile  ] %-24s start-up %8.2f ms\n", c.name, outcome.startUp.count());

    EXPECT_EQ(outcome.atStart, c.atStart);
    EXPECT_TRUE(outcome.errors.empty());
    const Snapshot after = Snapshot::Of(run.IniPath());
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.linkTarget, before.linkTarget);
    if (c.written) {
      EXPECT_EQ(ReadBytes(run.IniPath()), *c.written);
    } else {
      EXPECT_TRUE(after == before);
    }
    EXPECT_EQ(Entries(run.IniPath().parent_path()), c.entries);
  }
}

class PlacementFixture : public ::testing::TestWithParam<fs::path> {};

TEST_P(PlacementFixture, StartsAtItsPlacementAndClosesToItsFile) {
  const fs::path& fixture = GetParam();
  ASSERT_TRUE(fs::is_regular_file(fixture / "start")) << fixture;
  ClockRun run;
  fs::copy_file(fixture / "input.ini", run.IniPath());

  const Outcome outcome = StartMoveAndClose(run);
  std::printf("[ fixture  ] %-24s start-up %8.2f ms\n", fixture.filename().c_str(),
              outcome.startUp.count());

  EXPECT_EQ(outcome.atStart, RectIn(fixture / "start"));
  EXPECT_TRUE(outcome.errors.empty());
  EXPECT_EQ(ReadBytes(run.IniPath()), ReadBytes(fixture / "closed.ini"));
  EXPECT_EQ(Entries(run.IniPath().parent_path()), std::set<std::string>{"clock.ini"});
}

INSTANTIATE_TEST_SUITE_P(Files, PlacementFixture, ::testing::ValuesIn(PlacementFixtures()),
                         FixtureName);

// Places the placement cannot be written to: the window comes from what could be read, and
// the close writes nothing and says nothing. Root may write into any folder, so the folder
// cases run as nobody (the test unit_tests_as_nobody). A file that may be written in a folder
// that may not is written where it is, as the same file.
TEST(HostilePlacement, ReadOnlyAndMissingPlacesStayAsTheyWere) {
  const std::string stored = "[Form]\r\nX=10\r\nY=20\r\nW=300\r\nH=250\r\n";
  const struct {
    const char* name;
    bool needsUnprivileged;
    std::function<void(ClockRun&)> make;
    ui::TWindowRect atStart;
    std::optional<std::string> writtenInPlace;
    bool keptInConfigFolder = false;
  } cases[] = {
      {"read-only file",
       false,
       [&](ClockRun& run) {
         run.WriteIni(stored);
         fs::permissions(run.IniPath(), static_cast<fs::perms>(0444));
       },
       {10, 20, 300, 250},
       std::nullopt},
      {"read-only folder",
       true,
       [&](ClockRun& run) {
         run.WriteIni(stored);
         fs::permissions(run.IniPath().parent_path(), static_cast<fs::perms>(0555));
       },
       {10, 20, 300, 250},
       "[Form]\r\nX=33\r\nY=44\r\nW=300\r\nH=250\r\n"},
      {"read-only folder, no file", true,
       [](ClockRun& run) {
         fs::permissions(run.IniPath().parent_path(), static_cast<fs::perms>(0555));
       },
       kDefaults, std::nullopt, true},
      {"missing folder", false,
       [](ClockRun& run) {
         run.Platform().SetExecutablePath(run.IniPath().parent_path() / "gone" / "clock");
       },
       kDefaults, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsUnprivileged && ::geteuid() == 0) {
      std::printf("[ skipped  ] %s: root writes anyway; unit_tests_as_nobody runs it\n", c.name);
      continue;
    }
    ClockRun run;
    const fs::path folder = run.IniPath().parent_path();
    const fs::path config = folder.string() + ".config";
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", config.string());
    c.make(run);
    const Snapshot before = Snapshot::Of(run.IniPath());

    const Outcome outcome = StartMoveAndClose(run);

    EXPECT_EQ(outcome.atStart, c.atStart);
    EXPECT_TRUE(outcome.errors.empty());
    const Snapshot after = Snapshot::Of(run.IniPath());
    if (c.writtenInPlace) {
      EXPECT_EQ(after.inode, before.inode);
      EXPECT_EQ(after.mode, before.mode);
      EXPECT_EQ(after.bytes, c.writtenInPlace);
    } else {
      EXPECT_TRUE(after == before);
    }
    EXPECT_EQ(Entries(folder), before.type == fs::file_type::not_found
                                   ? std::set<std::string>{}
                                   : std::set<std::string>{"clock.ini"});
    // Beside a program in a folder the user may not write, the file goes to the user's own.
    const fs::path kept = config / "clock" / "clock.ini";
    EXPECT_EQ(fs::exists(kept), c.keptInConfigFolder);
    if (c.keptInConfigFolder) {
      EXPECT_EQ(ReadBytes(kept), Placement("\r\n", kDefaults.Width, kDefaults.Height));
    }
    fs::remove_all(config);
    // Lets the run remove its folder.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  }
}

}  // namespace
