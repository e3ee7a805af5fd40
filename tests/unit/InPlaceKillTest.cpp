// The in-place rewrite killed between any two of its changes to the file. This program puts
// its own pwrite, ftruncate and fallocate in front of the C library's, to stop a writer at a
// given change, and a renameat that refuses, so that every write goes in place.
#include <errno.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Bytes.h"
#include "TemporaryFolder.h"
#include "ui/IniFile.h"

namespace {

// Changes the writer may still make; -1: any number.
int changesLeft = -1;
constexpr int kStopped = 42;

void Change() {
  if (changesLeft == 0) ::_exit(kStopped);
  if (changesLeft > 0) --changesLeft;
}

}  // namespace

extern "C" {

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  Change();
  return ::syscall(SYS_pwrite64, fd, buffer, size, offset);
}

int ftruncate(int fd, off_t length) {
  Change();
  return static_cast<int>(::syscall(SYS_ftruncate, fd, length));
}

int fallocate(int fd, int mode, off_t offset, off_t length) {
  Change();
  return static_cast<int>(::syscall(SYS_fallocate, fd, mode, offset, length));
}

// As in a folder the writer may not write, where only a rewrite in place is left.
int renameat(int, const char*, int, const char*) {
  errno = EACCES;
  return -1;
}

}  // extern "C"

namespace {

namespace fs = std::filesystem;
using Placement = std::array<std::int32_t, 4>;
constexpr const char* kKeys[] = {"X", "Y", "W", "H"};

std::string FormWith(const Placement& p, const char* lineEnd) {
  return "[Form]\r\nX=" + std::to_string(p[0]) + "\r\nY=" + std::to_string(p[1]) +
         "\r\nW=" + std::to_string(p[2]) + "\r\nH=" + std::to_string(p[3]) + lineEnd;
}

// A close killed at each of its changes in turn leaves every key with its old or its new
// value, and the lines around them as they were.
TEST(InPlaceKill, EveryKeyHoldsItsOldOrItsNewValueAtEveryMoment) {
  constexpr Placement kShort = {1, 2, 3, 4};
  constexpr Placement kLong = {-2147483647 - 1, 1000000, 65535, 123456789};
  const std::string big(200 * 1024, 'a');
  const struct {
    const char* name;
    std::string head;
    Placement before;
    const char* lineEnd;
    std::string tail;
    Placement after;
  } cases[] = {
      {"longer values", "; kept\r\n", kShort, "\r\n", "[Other]\r\nX=7\r\n", kLong},
      {"shorter values", "; kept\r\n", kLong, "\r\n", "[Other]\r\nX=7\r\n", kShort},
      {"longer, no last line end", "", kShort, "", "", kLong},
      {"shorter, no last line end", "", kLong, "", "", kShort},
      {"longer, before a long tail", "", kShort, "\r\n", "[Other]\r\n;" + big + "\r\nX=7\r\n",
       kLong},
  };
  const TemporaryFolder folder;
  const fs::path file = folder.Path() / "clock.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = c.head + FormWith(c.before, c.lineEnd) + c.tail;
    int moments = 0;
    for (int stopAt = 0;; ++stopAt) {
      WriteBytes(file, before);
      const pid_t writer = ::fork();
      ASSERT_GE(writer, 0);
      if (writer == 0) {
        changesLeft = stopAt;
        try {
          ui::TIniFile ini(file);
          for (std::size_t i = 0; i < c.after.size(); ++i)
            ini.WriteInteger("Form", kKeys[i], c.after[i]);
        } catch (...) {
          ::_exit(1);
        }
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(writer, &status, 0), writer);
      ASSERT_TRUE(WIFEXITED(status)) << status;
      ASSERT_NE(WEXITSTATUS(status), 1) << "the write failed";
      const ui::TIniFile ini(file);
      for (std::size_t i = 0; i < c.after.size(); ++i) {
        const std::int32_t value = ini.ReadInteger("Form", kKeys[i], 17);
        ASSERT_TRUE(value == c.before[i] || value == c.after[i])
            << "stopped at change " << stopAt << ": " << kKeys[i] << " reads " << value;
      }
      if (!c.tail.empty()) {
        ASSERT_EQ(ini.ReadInteger("Other", "X", 17), 7) << "stopped at change " << stopAt;
      }
      if (WEXITSTATUS(status) == 0) {
        EXPECT_EQ(ReadBytes(file), c.head + FormWith(c.after, c.lineEnd) + c.tail);
        break;
      }
      ++moments;
    }
    std::printf("[ in place ] %s: stopped at each of %d changes\n", c.name, moments);
  }
}

}  // namespace
