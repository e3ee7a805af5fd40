#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "Bytes.h"
#include "TemporaryFolder.h"
#include "ui/IniFile.h"
#include "ui/posix/SafeFile.h"

namespace {

namespace fs = std::filesystem;
using Placement = std::array<std::int32_t, 4>;

constexpr const char* kKeys[] = {"X", "Y", "W", "H"};
// Of different lengths, so that a file cut short or mixed from both shows.
constexpr Placement kA = {1, 2, 3, 4};
constexpr Placement kB = {-2147483647 - 1, 1000000, 65535, 123456789};

// The placement among lines that no write may touch.
std::string FileWith(const Placement& p) {
  return "; kept\r\n[Other]\r\nX=7\r\n[Form]\r\nX=" + std::to_string(p[0]) +
         "\r\nY=" + std::to_string(p[1]) + "\r\nW=" + std::to_string(p[2]) +
         "\r\nH=" + std::to_string(p[3]) + "\r\n; kept too\r\n";
}

// The clock's close: one key after the other, each its own safe replacement.
void WritePlacement(const fs::path& file, const Placement& p) {
  ui::TIniFile ini(file);
  for (std::size_t i = 0; i < p.size(); ++i) ini.WriteInteger("Form", kKeys[i], p[i]);
}

// Every whole file the writers can leave: each key holds A's value or B's. Which keys hold
// which depends on where the writer before was killed, as each starts again from X.
std::map<std::string, std::string> PossibleFiles() {
  std::map<std::string, std::string> files;
  for (unsigned fromB = 0; fromB < 16; ++fromB) {
    Placement p = kA;
    std::string name;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const bool b = (fromB >> i & 1) != 0;
      if (b) p[i] = kB[i];
      name += b ? 'B' : 'A';
    }
    files.emplace(FileWith(p), name);
  }
  return files;
}

std::set<std::string> Leftovers(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() != "clock.ini") names.insert(entry.path().filename().string());
  }
  return names;
}

// A writer that is killed at any moment leaves a whole file: the old one or the new one for
// the key it was writing, so each key holds one value or the other in full. The file it was
// writing into is removed by the next writer, so such files never pile up.
TEST(KilledWriter, LeavesAWholeFileAndNoPileOfTemporaryFiles) {
  const TemporaryFolder folder;
  const fs::path file = folder.Path() / "clock.ini";
  WriteBytes(file, FileWith(kA));
  const auto possible = PossibleFiles();

  // Kills spread over about two placements' worth of writing.
  const auto started = std::chrono::steady_clock::now();
  WritePlacement(file, kA);
  const auto oneWrite = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  std::mt19937 random(20260101);
  std::uniform_int_distribution<long> delayUs(0, 2 * oneWrite.count() + 200);

  constexpr int kKills = 300;
  std::map<std::string, int> seen;
  int leftoversSeen = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        for (;;) {
          WritePlacement(file, kB);
          WritePlacement(file, kA);
        }
      } catch (...) {
        ::_exit(1);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

    const std::string bytes = ReadBytes(file);
    const auto found = possible.find(bytes);
    ASSERT_NE(found, possible.end()) << "kill " << kill << " left:\n" << bytes;
    ++seen[found->second];
    // At most the one the killed writer was writing into.
    const std::set<std::string> leftovers = Leftovers(folder.Path());
    ASSERT_LE(leftovers.size(), 1u) << "kill " << kill;
    leftoversSeen += static_cast<int>(leftovers.size());
  }
  WritePlacement(file, kB);
  EXPECT_TRUE(Leftovers(folder.Path()).empty());
  EXPECT_EQ(ReadBytes(file), FileWith(kB));

  std::printf(
      "[ killed   ] %d kills (one placement written in %lld us): %zu of %zu possible files seen, "
      "a temporary file left after %d kills\n",
      kKills, static_cast<long long>(oneWrite.count()), seen.size(), possible.size(),
      leftoversSeen);
}

// A temporary file of a dead writer goes, found under the user's own name; one still being
// written stays, and so do files that only look alike.
TEST(KilledWriter, TemporaryFilesOfDeadWritersAreRemovedOthersStay) {
  const TemporaryFolder folder;
  const fs::path file = folder.Path() / "clock.ini";
  const std::set<std::string> unrelated = {".clock.ini.backup", "clock.ini.0badf00d.tmp",
                                           ".other.ini.0badf00d.tmp"};
  char own[32];
  std::snprintf(own, sizeof own, ".clock.ini.%08x.tmp", static_cast<unsigned>(::geteuid()));
  WriteBytes(folder.Path() / own, "[Form]\r\nX=");
  for (const auto& name : unrelated) WriteBytes(folder.Path() / name, "x");

  // A second writer runs while the first is between writing its file and renaming it.
  ui::ReplaceFile(file, "first\r\n", nullptr, [&] {
    ui::ReplaceFile(file, "second\r\n", nullptr);
    EXPECT_EQ(ReadBytes(file), "second\r\n");
  });

  EXPECT_EQ(ReadBytes(file), "first\r\n");
  std::set<std::string> expected = unrelated;
  expected.insert("clock.ini");
  std::set<std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    entries.insert(entry.path().filename().string());
  EXPECT_EQ(entries, expected);
}

// Two closes at once, as when a logout closes every clock: the file ends as one of them left
// it, whole, never mixed and never with a value from before.
TEST(ConcurrentWriters, EachEndingFileIsOneWritersWholePlacement) {
  const TemporaryFolder folder;
  const fs::path file = folder.Path() / "clock.ini";
  constexpr Placement kBefore = {300, 20, 300, 250};
  constexpr int kRounds = 100;
  std::map<std::string, int> seen;
  for (int round = 0; round < kRounds; ++round) {
    WriteBytes(file, FileWith(kBefore));
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
      writers[w] = ::fork();
      ASSERT_GE(writers[w], 0);
      if (writers[w] == 0) {
        ::close(start[1]);
        char go;
        // Both wait for the pipe to close, then write at once.
        const bool started = ::read(start[0], &go, 1) == 0;
        try {
          if (started) WritePlacement(file, w == 0 ? kA : kB);
        } catch (...) {
          ::_exit(1);
        }
        ::_exit(started ? 0 : 2);
      }
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t writer : writers) {
      int status = 0;
      ASSERT_EQ(::waitpid(writer, &status, 0), writer);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    const std::string bytes = ReadBytes(file);
    ASSERT_TRUE(bytes == FileWith(kA) || bytes == FileWith(kB)) << "round " << round << " left:\n"
                                                                << bytes;
    ++seen[bytes == FileWith(kA) ? "A" : "B"];
    ASSERT_TRUE(Leftovers(folder.Path()).empty()) << "round " << round;
  }
  std::printf("[ together ] %d rounds: A's placement left %d times, B's %d times\n", kRounds,
              seen["A"], seen["B"]);
}

}  // namespace
