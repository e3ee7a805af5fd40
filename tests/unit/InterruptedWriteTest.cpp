#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/syscall.h>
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
#include <vector>

#include "Bytes.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"
#include "ui/IniFile.h"
#include "ui/posix/SafeFile.h"
#include "ui/posix/WriteLocks.h"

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
  std::uniform_int_distribution<long long> delayUs(0, 2 * oneWrite.count() + 200);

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

// Writers on a slow disk (a USB stick, an SD card): every flush of the writers forked after
// this is set takes that much longer.
std::chrono::milliseconds flushDelay{0};

}  // namespace

extern "C" int fsync(int fd) {
  std::this_thread::sleep_for(flushDelay);
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

// Closes at once, as when a logout closes every clock: the file ends as one of them left it,
// whole, never mixed and never with a value from before; also when the disk is slow, and when
// another user's clock holds the folder's lock.
TEST(ConcurrentWriters, EachEndingFileIsOneWritersWholePlacement) {
  const TemporaryFolder folder;
  const fs::path file = folder.Path() / "clock.ini";
  const TemporaryFolder runtime;
  const ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.Path().string());
  constexpr Placement kBefore = {300, 20, 300, 250};
  const Placement placements[] = {
      kA, kB, {10, 20, 30, 40}, {-1, -22, -333, -4444}, {55555, 666666, 7777777, 88888888}};
  const struct {
    const char* name;
    int writers;
    std::chrono::milliseconds flushDelay;
    bool folderLockHeld;
    int rounds;
  } cases[] = {
      {"two at once", 2, std::chrono::milliseconds(0), false, 100},
      {"two on a slow disk", 2, std::chrono::milliseconds(100), false, 3},
      {"five on a slow disk", 5, std::chrono::milliseconds(100), false, 3},
      {"two beside a held folder lock", 2, std::chrono::milliseconds(100), true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    flushDelay = c.flushDelay;
    const ui::FileDescriptor folderLock(
        ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (c.folderLockHeld) {
      ASSERT_EQ(::flock(folderLock.get(), LOCK_EX), 0);
    }
    std::map<std::size_t, int> seen;
    for (int round = 0; round < c.rounds; ++round) {
      WriteBytes(file, FileWith(kBefore));
      int start[2];
      ASSERT_EQ(::pipe(start), 0);
      std::vector<pid_t> writers;
      for (int w = 0; w < c.writers; ++w) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
          ::close(start[1]);
          char go;
          // All wait for the pipe to close, then write at once.
          const bool started = ::read(start[0], &go, 1) == 0;
          try {
            if (started) WritePlacement(file, placements[w]);
          } catch (...) {
            ::_exit(1);
          }
          ::_exit(started ? 0 : 2);
        }
        writers.push_back(writer);
      }
      ::close(start[0]);
      ::close(start[1]);
      for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
      }
      const std::string bytes = ReadBytes(file);
      std::size_t whose = 0;
      while (whose < writers.size() && bytes != FileWith(placements[whose])) ++whose;
      ASSERT_LT(whose, writers.size()) << "round " << round << " left:\n" << bytes;
      ++seen[whose];
      ASSERT_TRUE(Leftovers(folder.Path()).empty()) << "round " << round;
    }
    std::printf("[ together ] %s, %d rounds: the last placement was writer", c.name, c.rounds);
    for (const auto& [whose, times] : seen) std::printf(" %zu's %d times", whose, times);
    std::printf("\n");
  }
  flushDelay = std::chrono::milliseconds(0);
  EXPECT_TRUE(fs::is_empty(runtime.Path() / "ini-write-locks"));
}

// A writer of the user's that took the locks and then stopped (SIGSTOP, a debugger) or hung:
// a close beside it waits a few seconds, then writes its whole placement all the same.
TEST(StoppedWriter, HoldsAnotherClockUpForSecondsOnly) {
  const TemporaryFolder folder;
  const fs::path file = folder.Path() / "clock.ini";
  const TemporaryFolder runtime;
  const ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.Path().string());
  WriteBytes(file, FileWith(kA));
  int locked[2];
  ASSERT_EQ(::pipe(locked), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(locked[0]);
    const auto locks = ui::LockWritersOf(file);
    const char held = 1;
    if (::write(locked[1], &held, 1) != 1) ::_exit(1);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  ::close(locked[1]);
  char held = 0;
  ASSERT_EQ(::read(locked[0], &held, 1), 1);
  ::close(locked[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
  ASSERT_TRUE(WIFSTOPPED(status));

  const auto started = std::chrono::steady_clock::now();
  WritePlacement(file, kB);
  const auto waited = std::chrono::steady_clock::now() - started;
  ::kill(holder, SIGKILL);
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);

  EXPECT_EQ(ReadBytes(file), FileWith(kB));
  std::printf("[ stopped  ] a close beside a stopped holder of both locks took %.2f s\n",
              std::chrono::duration<double>(waited).count());
}

}  // namespace
