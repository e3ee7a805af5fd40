// Start and close of the Linux placement file for big files: the four reads of a start and
// the four writes of a close through the INI object, for files of short lines (one small
// section each) and of long lines, with the clock's section at the end, which every read has
// to reach, and short lines in UTF-16. Prints the times; the goal is under a second to start and
// two to close for any 100 MB file on the machine's disk. Usage: placement-file-bench FOLDER
// [MEGABYTES...]   (1 100 2000 by default)
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/IniFile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kKeys[] = {"X", "Y", "W", "H"};

// ASCII text as UTF-16LE.
std::string Wide(const std::string& text) {
  std::string wide;
  for (const char c : text) wide += {c, '\0'};
  return wide;
}

// About `megabytes` MB of `line` repeated, then the clock's section; in UTF-16 if `wide`.
void MakeFile(const fs::path& file, std::uint64_t megabytes, const std::string& line, bool wide) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) throw std::runtime_error("cannot make " + file.string());
  if (wide) std::fputs("\xFF\xFE", out);
  std::string block;
  while (block.size() < 1024 * 1024) block += wide ? Wide(line) : line;
  for (std::uint64_t written = 0; written < megabytes * 1024 * 1024; written += block.size())
    std::fwrite(block.data(), 1, block.size(), out);
  const std::string form = "[Form]\r\nX=10\r\nY=20\r\nW=300\r\nH=250\r\n";
  const std::string tail = wide ? Wide(form) : form;
  std::fwrite(tail.data(), 1, tail.size(), out);
  std::fclose(out);
  // Read from the page cache, as a file used a moment ago is.
  ::sync();
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [MEGABYTES...]\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  std::vector<std::uint64_t> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {1, 100, 2000};
  const struct {
    const char* name;
    std::string line;
    bool wide;
  } shapes[] = {
      {"short lines", "[s]\r\nk=v\r\n", false},
      {"long lines", "; " + std::string(4094, 'a') + "\r\n", false},
      {"short UTF-16", "[s]\r\nk=v\r\n", true},
  };
  std::printf("%-13s %8s %10s %10s\n", "shape", "MB", "start s", "close s");
  for (const std::uint64_t megabytes : sizes) {
    for (const auto& shape : shapes) {
      const fs::path file = folder / "clock.ini";
      MakeFile(file, megabytes, shape.line, shape.wide);
      auto started = Clock::now();
      std::array<std::int32_t, 4> placement{};
      {
        const ui::TIniFile ini(file);
        for (std::size_t i = 0; i < placement.size(); ++i)
          placement[i] = ini.ReadInteger("Form", kKeys[i], 0);
      }
      const double start = SecondsSince(started);
      started = Clock::now();
      {
        ui::TIniFile ini(file);
        for (std::size_t i = 0; i < placement.size(); ++i)
          ini.WriteInteger("Form", kKeys[i], placement[i] + 1000);
      }
      const double close = SecondsSince(started);
      std::printf("%-13s %8llu %10.3f %10.3f\n", shape.name,
                  static_cast<unsigned long long>(megabytes), start, close);
      std::fflush(stdout);
      fs::remove(file);
    }
  }
  return 0;
}
