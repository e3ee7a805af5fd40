/*
 * Exercises TIniFile and the POSIX file helpers against real files in a temporary folder. It
 * covers what is read, how values are written back, and what a rewrite keeps of the old file's
 * mode, owner, links, attributes and neighbours. Writes go through a temporary file in the same
 * folder. ReplaceFile's last argument lets a test stop or inspect a write just before the rename.
 * In a read-only folder a writable file is instead written in place. Tests needing another user
 * run as root and either plant files owned by nobody or use ThrownWithoutPrivileges, which forks a
 * child that drops to nobody and reports back through a pipe.
 */
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "Bytes.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"
#include "ui/IniFile.h"
#include "ui/PlacementFile.h"
#include "ui/headless/HeadlessPlatform.h"
#include "ui/posix/SafeFile.h"
#include "ui/posix/System.h"

namespace {

namespace fs = std::filesystem;

// lstat does not follow links, and any failure throws instead of returning a mode, so a missing
// file fails the test loudly.
mode_t ModeOf(const fs::path& file) {
  struct stat status {};
  if (::lstat(file.c_str(), &status) != 0) throw std::runtime_error("lstat failed");
  return status.st_mode & 07777;
}

// A set of names, so comparisons ignore directory order and show any temporary or lock file left
// behind.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The mode a file created here with 0644 gets, umask and default ACLs applied.
mode_t NewFileMode(const fs::path& folder) {
  const fs::path probe = folder / "probe";
  // O_EXCL ensures the probe is freshly created, so its mode is what the umask and any default
  // access list make of 0644 in this folder.
  const ui::FileDescriptor fd(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  const mode_t mode = ModeOf(probe);
  fs::remove(probe);
  return mode;
}

// What `action` threw, or nullopt, when run by a user whom permissions bind:
// as nobody in a child process when the tests run as root.
std::optional<std::string> ThrownWithoutPrivileges(const std::function<void()>& action) {
  // Turns a thrown std::exception into its message; anything not derived from std::exception
  // propagates.
  const auto run = [&action]() -> std::optional<std::string> {
    try {
      action();
      return std::nullopt;
    } catch (const std::exception& e) {
      return e.what();
    }
  };
  // A non-root user is already bound by permissions, so the action runs in this process.
  if (::geteuid() != 0) return run();

  int ends[2];
  // O_CLOEXEC keeps the pipe ends out of any program the action might execute.
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  ui::FileDescriptor readEnd(ends[0]);
  ui::FileDescriptor writeEnd(ends[1]);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Supplementary groups and group IDs are dropped before the user IDs, because once the process
    // is nobody it may no longer change them; exit status 2 marks a failed drop.
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
      ::_exit(2);
    }
    const auto thrown = run();
    // The pipe is the only channel back: "threw " followed by the message, or "returned".
    const std::string report = thrown ? "threw " + *thrown : "returned";
    const bool sent = ::write(writeEnd.get(), report.data(), report.size()) ==
                      static_cast<ssize_t>(report.size());
    ::_exit(sent ? 0 : 3);
  }
  // The parent must close its copy of the write end, or read would never see end of file while
  // this process still holds it open.
  writeEnd.Close();
  std::string report;
  char buffer[256];
  for (ssize_t got; (got = ::read(readEnd.get(), buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(got));
  int status = 0;
  ::waitpid(child, &status, 0);
  // A signal, a failed drop (2) or a short write (3) all become one exception, so a broken child
  // is never taken for success.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("the unprivileged child failed");
  // Strips the six characters of "threw " to leave the message.
  if (report.starts_with("threw ")) return report.substr(6);
  return std::nullopt;
}

class PosixIniFile : public testing::Test {
 protected:
  TemporaryFolder folder_;
  // Declared after folder_, so folder_ is constructed first and its path exists when this is
  // computed.
  fs::path file_ = folder_.Path() / "clock.ini";
};

TEST_F(PosixIniFile, CreatesAMissingFileInTheOrderOfWriting) {
  // Constructing a TIniFile does not create the file; only the first write does.
  ui::TIniFile ini(file_);
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(ini.ReadInteger("Form", "X", 17), 17);

  ini.WriteInteger("Form", "X", 0);
  ini.WriteInteger("Form", "Y", 0);
  ini.WriteInteger("Form", "W", 200);
  ini.WriteInteger("Form", "H", 160);

  // Each new key is appended to the section in call order, with CRLF line ends when the file
  // starts out missing.
  EXPECT_EQ(ReadBytes(file_), "[Form]\r\nX=0\r\nY=0\r\nW=200\r\nH=160\r\n");
  // The created file gets the same mode as any plain 0644 creation in this folder, and no
  // temporary file survives.
  EXPECT_EQ(ModeOf(file_), NewFileMode(folder_.Path()));
  EXPECT_EQ(Entries(folder_.Path()), std::set<std::string>{"clock.ini"});
  EXPECT_EQ(ini.ReadInteger("Form", "W", 17), 200);
}

TEST_F(PosixIniFile, ReadsIntegersOrTheDefault) {
  const struct {
    std::string file;
    std::int32_t expected;
  } cases[] = {
      {"[Form]\r\nX=12\r\n", 12},   {"[form]\nx = -3\n", -3},
      {"[Form]\r\nX=$FF\r\n", 255}, {"[Form]\r\nX=\"8\"\r\n", 8},
      {"[Form]\r\nX=12px\r\n", 7},  {"[Form]\r\nX=\r\n", 7},
      {"[Form]\r\nY=12\r\n", 7},    {"", 7},
  };
  // One TIniFile reads every case, so each ReadInteger must see the bytes rewritten just before
  // it.
  const ui::TIniFile ini(file_);
  for (const auto& c : cases) {
    WriteBytes(file_, c.file);
    // Per the table, section and key match regardless of case and blanks around '=' are allowed.
    // $FF reads as 255 and a quoted 8 as 8. "12px", an empty value, a missing key or an empty file
    // give the default 7.
    EXPECT_EQ(ini.ReadInteger("Form", "X", 7), c.expected) << c.file;
  }
}

TEST_F(PosixIniFile, WritesPlainDecimal) {
  const struct {
    std::int32_t value;
    std::string text;
  } cases[] = {{0, "0"},
               {-5, "-5"},
               {160, "160"},
               {2147483647, "2147483647"},
               {-2147483647 - 1, "-2147483648"}};
  ui::TIniFile ini(file_);
  for (const auto& c : cases) {
    // The file is reset each time; its LF line ends and the section before [Form] must come back
    // unchanged, with only the value replaced.
    WriteBytes(file_, "[Other]\nA=1\n[Form]\nX=1\n");
    ini.WriteInteger("Form", "X", c.value);
    EXPECT_EQ(ReadBytes(file_), "[Other]\nA=1\n[Form]\nX=" + c.text + "\n");
    // Reading back shows the whole int32 range survives the round trip, down to -2147483648.
    EXPECT_EQ(ini.ReadInteger("Form", "X", 7), c.value);
  }
}

// Windows' read-only attribute stops administrators too, so the write bits do here even for root.
TEST_F(PosixIniFile, ReadOnlyFileIsReadButNotWritten) {
  const std::string before = "[Form]\r\nX=5\r\n";
  WriteBytes(file_, before);
  // 0444 removes every write bit, and the write is refused even when the tests run as root.
  fs::permissions(file_, static_cast<fs::perms>(0444));
  ui::TIniFile ini(file_);

  EXPECT_EQ(ini.ReadInteger("Form", "X", 7), 5);
  try {
    ini.WriteInteger("Form", "X", 6);
    ADD_FAILURE() << "no exception";
  } catch (const ui::EIniFileException& e) {
    // The message names the file, starting with cannot write and the quoted path, then a reason.
    EXPECT_NE(std::string(e.what()).find(file_.string()), std::string::npos) << e.what();
    EXPECT_TRUE(std::string(e.what()).starts_with("cannot write \"" + file_.string() + "\": "))
        << e.what();
  }
  // A refused write leaves contents, mode and folder exactly as they were.
  EXPECT_EQ(ReadBytes(file_), before);
  EXPECT_EQ(ModeOf(file_), 0444u);
  EXPECT_EQ(Entries(folder_.Path()), std::set<std::string>{"clock.ini"});
}

// Without the file there is nothing to write in place; a file that may be written is written
// where it is, keeping its inode, and a read-only one stays as it was.
TEST_F(PosixIniFile, ReadOnlyFolderWritesOnlyAWritableFileInPlace) {
  const struct {
    const char* name;
    std::optional<mode_t> fileMode;    // none: no file
    std::optional<std::string> after;  // none: the write fails
  } cases[] = {
      {"no file", std::nullopt, std::nullopt},
      {"writable file", 0666, "[Form]\r\nX=600\r\nY=7\r\n"},
      {"read-only file", 0444, std::nullopt},
  };
  const std::string before = "[Form]\r\nX=5\r\n";
  const fs::path locked = folder_.Path() / "locked";
  const fs::path file = locked / "clock.ini";
  // Without a file the placement goes to the configuration folder; that cannot be made either.
  const fs::path config = locked / "config";
  const ScopedEnvironment xdg("XDG_CONFIG_HOME", config.string());
  // locked sits inside folder_, so folder_ is opened to 0755 below for nobody to reach it.
  fs::create_directory(locked);
  // Lets the unprivileged user in, but not write to `locked`.
  fs::permissions(folder_.Path(), static_cast<fs::perms>(0755));
  ui::headless::HeadlessPlatform platform;
  platform.SetExecutablePath(locked / "clock");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set-up needs locked writable; it is closed to 0555 only after the file and its mode are in
    // place.
    fs::permissions(locked, static_cast<fs::perms>(0755));
    fs::remove(file);
    if (c.fileMode) {
      WriteBytes(file, before);
      fs::permissions(file, static_cast<fs::perms>(*c.fileMode));
    }
    // In the no-file case stat fails and old stays zeroed; it is compared only when a file is
    // written.
    struct stat old {};
    ::stat(file.c_str(), &old);
    fs::permissions(locked, static_cast<fs::perms>(0555));

    // As root, the writes run as nobody, since root could write into the 0555 folder anyway.
    const auto thrown = ThrownWithoutPrivileges([&locked, &platform] {
      // Failing for want of a way in would prove nothing.
      if (::access(locked.c_str(), R_OK | X_OK) != 0)
        throw std::runtime_error("cannot reach the folder");
      ui::TIniFile ini(ui::PlacementFile(platform));
      ini.WriteInteger("Form", "X", 600);
      ini.WriteInteger("Form", "Y", 7);
    });
    // In no case may anything new appear in the read-only folder, neither a config folder nor a
    // temporary file.
    EXPECT_EQ(Entries(locked),
              c.fileMode ? std::set<std::string>{"clock.ini"} : std::set<std::string>{});
    if (c.after) {
      EXPECT_FALSE(thrown.has_value()) << *thrown;
      EXPECT_EQ(ReadBytes(file), *c.after);
      struct stat now {};
      ASSERT_EQ(::stat(file.c_str(), &now), 0);
      // Same inode and mode: the writable file was rewritten in place, not replaced by a new file.
      EXPECT_EQ(now.st_ino, old.st_ino);
      EXPECT_EQ(now.st_mode, old.st_mode);
    } else {
      ASSERT_TRUE(thrown.has_value());
      // Without a file, the write aimed at config/clock/clock.ini, named after the executable
      // clock, which cannot be made inside the read-only folder. With a read-only file, the
      // message names that file.
      const fs::path tried = c.fileMode ? file : config / "clock" / "clock.ini";
      EXPECT_NE(thrown->find(tried.string()), std::string::npos) << *thrown;
      if (c.fileMode) {
        EXPECT_EQ(ReadBytes(file), before);
      }
    }
  }
}

TEST_F(PosixIniFile, WriteStoppedBeforeTheRenameLeavesTheOldFile) {
  const std::string before = "[Form]\r\nX=5\r\n";
  WriteBytes(file_, before);
  const auto old = ui::OpenRegularFile(file_);
  ASSERT_TRUE(old);
  // The last argument runs just before the rename; throwing there must abandon the new contents
  // and remove the temporary file.
  EXPECT_THROW(ui::ReplaceFile(file_, "[Form]\r\nX=6\r\n", &*old,
                               [] { throw std::runtime_error("stopped"); }),
               std::runtime_error);
  EXPECT_EQ(ReadBytes(file_), before);
  EXPECT_EQ(Entries(folder_.Path()), std::set<std::string>{"clock.ini"});
}

TEST_F(PosixIniFile, KeepsTheMode) {
  // 0604 and 0666 hold bits that a umask may clear, so keeping them shows the old mode is carried
  // over.
  for (const mode_t mode : {0600u, 0640u, 0604u, 0666u}) {
    WriteBytes(file_, "[Form]\r\nX=5\r\n");
    fs::permissions(file_, static_cast<fs::perms>(mode));
    ui::TIniFile(file_).WriteInteger("Form", "X", 6);
    EXPECT_EQ(ModeOf(file_), mode);
    EXPECT_EQ(ReadBytes(file_), "[Form]\r\nX=6\r\n");
  }
}

// Root, rewriting a user's file, leaves it the user's, so that the user's clock can still save.
TEST_F(PosixIniFile, KeepsTheOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  WriteBytes(file_, "[Form]\r\nX=5\r\n");
  // The file is handed to nobody, so a kept owner cannot be root by chance.
  ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
  ui::TIniFile(file_).WriteInteger("Form", "X", 6);
  struct stat status {};
  ASSERT_EQ(::stat(file_.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534U);
  EXPECT_EQ(status.st_gid, 65534U);
  EXPECT_EQ(ReadBytes(file_), "[Form]\r\nX=6\r\n");
}

TEST_F(PosixIniFile, FollowsSymbolicLinksAndKeepsThem) {
  const fs::path real = folder_.Path() / "real";
  fs::create_directory(real);
  const struct {
    const char* name;
    std::vector<std::pair<fs::path, fs::path>> links;  // link → what it holds
    fs::path target;
  } cases[] = {
      {"absolute", {{file_, real / "a.ini"}}, real / "a.ini"},
      {"relative", {{file_, "real/b.ini"}}, real / "b.ini"},
      {"chain", {{file_, "hop"}, {folder_.Path() / "hop", "real/../real/c.ini"}}, real / "c.ini"},
      {"relative inside", {{file_, "real/link"}, {real / "link", "d.ini"}}, real / "d.ini"},
  };
  // Each case replaces its links. Relative link texts resolve against the folder holding the link,
  // so "d.ini" in real/link means real/d.ini, and the chain resolves through hop and real/.. to
  // real/c.ini.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [link, _] : c.links) fs::remove(link);
    for (const auto& [link, holds] : c.links) fs::create_symlink(holds, link);
    WriteBytes(c.target, "[Form]\r\nX=5\r\n");
    fs::permissions(c.target, static_cast<fs::perms>(0640));

    ui::TIniFile ini(file_);
    EXPECT_EQ(ini.ReadInteger("Form", "X", 7), 5);
    ini.WriteInteger("Form", "X", 6);

    for (const auto& [link, holds] : c.links) {
      ASSERT_TRUE(fs::is_symlink(link));
      // The write reaches the final target, while every link keeps both its type and its stored
      // text.
      EXPECT_EQ(fs::read_symlink(link), holds);
    }
    EXPECT_EQ(ReadBytes(c.target), "[Form]\r\nX=6\r\n");
    EXPECT_EQ(ModeOf(c.target), 0640u);
    EXPECT_EQ(ini.ReadInteger("Form", "X", 7), 6);
  }
  // No temporary or lock file is left beside the targets.
  EXPECT_EQ(Entries(real), (std::set<std::string>{"a.ini", "b.ini", "c.ini", "d.ini", "link"}));
}

TEST_F(PosixIniFile, DanglingLinkCreatesItsTarget) {
  fs::create_symlink("made.ini", file_);
  // With nothing at the link's end, the target is created relative to the link's folder and the
  // link stays.
  ui::TIniFile(file_).WriteInteger("Form", "X", 3);
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(ReadBytes(folder_.Path() / "made.ini"), "[Form]\r\nX=3\r\n");
}

TEST_F(PosixIniFile, LinkLoopFails) {
  // The link points at itself, so it never resolves: reading falls back to the default and writing
  // throws without touching the link.
  fs::create_symlink("clock.ini", file_);
  ui::TIniFile ini(file_);
  EXPECT_EQ(ini.ReadInteger("Form", "X", 7), 7);
  EXPECT_THROW(ini.WriteInteger("Form", "X", 3), ui::EIniFileException);
  EXPECT_TRUE(fs::is_symlink(file_));
}

TEST_F(PosixIniFile, LeavesWhatIsNoRegularFileAlone) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    fs::file_type type;
  } cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
      // Opening one to read must not wait for a writer.
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       fs::file_type::fifo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file_);
    c.make(file_);
    ui::TIniFile ini(file_);
    EXPECT_EQ(ini.ReadInteger("Form", "X", 7), 7);
    // The write must fail without replacing the folder or FIFO with a regular file.
    EXPECT_THROW(ini.WriteInteger("Form", "X", 3), ui::EIniFileException);
    EXPECT_EQ(fs::symlink_status(file_).type(), c.type);
    EXPECT_EQ(Entries(folder_.Path()), std::set<std::string>{"clock.ini"});
  }
}

// Any size is read, and written back with every other byte kept; the values written come
// right after the section, so nothing past them needs reading.
TEST_F(PosixIniFile, LargeFilesAreReadAndWrittenWhole) {
  const std::string head = "[Form]\r\nX=5\r\n";
  // One size just past 1 MiB and one of 20 MiB.
  for (const std::size_t tail : {std::size_t{1024 * 1024 + 1}, std::size_t{20 * 1024 * 1024}}) {
    const std::string rest = "[Other]\r\n;" + std::string(tail, 'a') + "\r\n";
    WriteBytes(file_, head + rest);
    ui::TIniFile ini(file_);
    EXPECT_EQ(ini.ReadInteger("Form", "X", 7), 5) << tail;
    ini.WriteInteger("Form", "X", 61);
    ini.WriteInteger("Form", "Y", 62);
    // EXPECT_TRUE on == rather than EXPECT_EQ, so a failure does not print megabytes of text.
    EXPECT_TRUE(ReadBytes(file_) == "[Form]\r\nX=61\r\nY=62\r\n" + rest) << tail;
    EXPECT_EQ(Entries(folder_.Path()), std::set<std::string>{"clock.ini"});
  }
}

// An access list as the kernel stores it: user::rw-, user:nobody:rw-, group::---, mask::rw-,
// other::---.
std::string AccessList() {
  // Each entry is eight bytes, a 16-bit tag, a 16-bit permission and a 32-bit id in host byte
  // order, following a 32-bit version.
  const auto entry = [](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &tag, 2);
    std::memcpy(bytes.data() + 2, &perm, 2);
    std::memcpy(bytes.data() + 4, &id, 4);
    return bytes;
  };
  constexpr std::uint32_t kVersion = 2, kNoId = 0xFFFFFFFF;
  std::string list(reinterpret_cast<const char*>(&kVersion), 4);
  list += entry(0x01, 6, kNoId) + entry(0x02, 6, 65534) + entry(0x04, 0, kNoId) +
          entry(0x10, 6, kNoId) + entry(0x20, 0, kNoId);
  return list;
}

std::optional<std::string> AttributeOf(const fs::path& file, const char* name) {
  char value[256];
  // 256 bytes hold the values set here; a missing attribute or any other failure gives nullopt.
  const ssize_t size = ::getxattr(file.c_str(), name, value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(size));
}

// The mode's group bits show the list's mask, not what the group may do; the group gains nothing.
TEST_F(PosixIniFile, KeepsAccessListsAndAttributes) {
  WriteBytes(file_, "[Form]\r\nX=5\r\n");
  const std::string acl = AccessList();
  if (::setxattr(file_.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
      ::setxattr(file_.c_str(), "user.note", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "this file system holds no access lists or user attributes";
  }
  // Read after the list is set, so the comparison includes whatever setting it did to the mode.
  const mode_t mode = ModeOf(file_);
  ui::TIniFile ini(file_);
  ini.WriteInteger("Form", "X", 6);
  EXPECT_EQ(ReadBytes(file_), "[Form]\r\nX=6\r\n");
  EXPECT_EQ(ModeOf(file_), mode);
  EXPECT_EQ(AttributeOf(file_, "system.posix_acl_access"), acl);
  EXPECT_EQ(AttributeOf(file_, "user.note"), "kept");
}

// While it holds the old file's contents, the new file is its writer's alone.
TEST_F(PosixIniFile, NewContentsAreNeverReadableByOthersBeforeTheRename) {
  WriteBytes(file_, "[Form]\r\nX=5\r\n");
  fs::permissions(file_, static_cast<fs::perms>(0644));
  const auto old = ui::OpenRegularFile(file_);
  ASSERT_TRUE(old);
  std::set<mode_t> whileWriting;
  // The one entry other than clock.ini is taken to be the temporary file; none at all throws.
  const auto temporaryMode = [&] {
    for (const auto& name : Entries(folder_.Path()))
      if (name != "clock.ini") return ModeOf(folder_.Path() / name);
    throw std::runtime_error("no temporary file");
  };
  ui::ReplaceFile(
      file_,
      [&](const auto& put) {
        // Sampled before any contents are put and again midway.
        whileWriting.insert(temporaryMode());
        put("[Form]\r\n");
        whileWriting.insert(temporaryMode());
        put("X=6\r\n");
      },
      &*old, [&] { EXPECT_EQ(temporaryMode(), 0644u); });
  // Both samples being 0600 shows the final mode is applied only after all contents are written.
  EXPECT_EQ(whileWriting, std::set<mode_t>{0600});
  EXPECT_EQ(ModeOf(file_), 0644u);
}

// Temporary files of other users stay, whoever closes, even one under the writer's own name;
// the writer's own dead one goes. Planted in any number, they cost the writer nothing.
TEST_F(PosixIniFile, RemovesOnlyItsOwnLeftovers) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may plant another user's files";
  const struct {
    const char* name;
    uid_t owner;
    bool stays;
  } cases[] = {
      {".clock.ini.00000000.tmp", 0, false},
      {".clock.ini.00000000.tmp", 65534, true},
      {".clock.ini.0000fffe.tmp", 65534, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.owner));
    // The planted file is removed after each case, so each write meets exactly one leftover.
    const fs::path planted = folder_.Path() / c.name;
    WriteBytes(planted, "planted");
    ASSERT_EQ(::chown(planted.c_str(), c.owner, c.owner), 0);
    // A single write must both succeed and decide which leftover goes.
    ui::TIniFile(file_).WriteInteger("Form", "X", 1);
    EXPECT_EQ(ReadBytes(file_), "[Form]\r\nX=1\r\n");
    std::set<std::string> expected{"clock.ini"};
    if (c.stays) expected.insert(c.name);
    EXPECT_EQ(Entries(folder_.Path()), expected);
    if (c.stays) {
      EXPECT_EQ(ReadBytes(planted), "planted");
    }
    fs::remove(planted);
  }
}

// Links planted by another user in a folder everybody may write and nobody may remove others'
// files from are not followed, as the kernel refuses them with fs.protected_symlinks; links
// of the writer, or of the folder's owner, are.
TEST_F(PosixIniFile, FollowsLinksInSharedFoldersOnlyAsTheKernelWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may make links of other users";
  const fs::path shared = folder_.Path() / "shared";
  fs::create_directory(shared);
  // 01777: everybody may write, and the sticky bit keeps users from removing one another's
  // entries.
  fs::permissions(shared, static_cast<fs::perms>(01777));
  const fs::path victim = folder_.Path() / "private.ini";
  const struct {
    const char* name;
    uid_t linkOwner;
    uid_t folderOwner;
    bool followed;
  } cases[] = {
      {"another user's link", 65534, 0, false},
      {"the writer's own link", 0, 65534, true},
      {"the folder owner's link", 65534, 65534, true},
  };
  const fs::path link = shared / "clock.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(victim, "secret\n");
    fs::remove(link);
    // The link is made and owned afresh for each case and the folder re-owned; its permissions are
    // then set again after chown.
    fs::create_symlink(victim, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    fs::permissions(shared, static_cast<fs::perms>(01777));
    ui::TIniFile ini(link);
    if (c.followed) {
      ini.WriteInteger("Form", "X", 1);
      // The victim's LF line end carries over to the appended section, so a followed link adds
      // [Form] and X=1 after secret.
      EXPECT_EQ(ReadBytes(victim), "secret\n[Form]\nX=1\n");
    } else {
      EXPECT_THROW(ini.WriteInteger("Form", "X", 1), ui::EIniFileException);
      // A refused link leaves the victim untouched.
      EXPECT_EQ(ReadBytes(victim), "secret\n");
    }
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

// A lock that someone else holds on the folder delays the writes a moment only.
TEST_F(PosixIniFile, SomeoneElsesLockDoesNotHoldTheWritesUp) {
  const ui::FileDescriptor folder(
      ::open(folder_.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // An exclusive flock on the folder itself, held for the whole test by this descriptor.
  ASSERT_EQ(::flock(folder.get(), LOCK_EX), 0);
  const auto started = std::chrono::steady_clock::now();
  ui::TIniFile ini(file_);
  ini.WriteInteger("Form", "X", 1);
  ini.WriteInteger("Form", "Y", 2);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
  // The time is only printed; the test asserts that both writes complete and land.
  std::printf("[ locked   ] two writes beside a held lock: %.0f ms\n", took.count());
  EXPECT_EQ(ReadBytes(file_), "[Form]\r\nX=1\r\nY=2\r\n");
}

// Without a runtime folder the user's own lock lies in the program's folder in the configuration
// folder, the one its placement file would have there: nothing else is left in the user's home.
TEST_F(PosixIniFile, WithoutARuntimeFolderTheLockLeavesOnlyTheProgramsFolder) {
  const TemporaryFolder config;
  const ScopedEnvironment configHome("XDG_CONFIG_HOME", config.Path().string());
  // An empty XDG_RUNTIME_DIR counts as no runtime folder here.
  const ScopedEnvironment runtime("XDG_RUNTIME_DIR", "");
  {
    // Scoped so the TIniFile is destroyed before the checks.
    ui::TIniFile ini(file_);
    ini.WriteInteger("Form", "X", 1);
  }
  EXPECT_EQ(ReadBytes(file_), "[Form]\r\nX=1\r\n");
  // The config home holds only the program's folder, named from clock.ini's stem, and that folder
  // is left empty.
  EXPECT_EQ(Entries(config.Path()), std::set<std::string>{file_.stem().string()});
  EXPECT_TRUE(fs::is_empty(config.Path() / file_.stem()));
}

TEST(PosixSystem, ExecutablePathIsTheFileStarted) {
  // canonical resolves /proc/self/exe, so both sides are the absolute, link-free path of the
  // running test binary.
  EXPECT_EQ(ui::ExecutablePath(), fs::canonical("/proc/self/exe"));
}

}  // namespace
