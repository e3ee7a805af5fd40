/*
 * Moves whole files to and from strings in binary mode, so no bytes are translated.
 */
#include "Bytes.h"

#include <fstream>
#include <iterator>

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A stream that failed to open yields no characters, so the result is empty.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}
