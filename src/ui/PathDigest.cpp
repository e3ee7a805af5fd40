/*
 * Hashes the path's code units byte by byte with 64-bit FNV-1a and writes the hash as fixed-width
 * lowercase hexadecimal.
 */
#include "ui/PathDigest.h"

#include <cstdint>
#include <type_traits>

namespace ui {

std::string PathDigest(const FilePath& path) {
  constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL, kPrime = 1099511628211ULL;
  std::uint64_t hash = kOffsetBasis;
  for (const PathChar unit : path) {
    // A UTF-16 unit goes in as its two bytes, low first.
    const auto value = static_cast<std::make_unsigned_t<PathChar>>(unit);
    // One pass per byte of the unit, so a char unit takes one pass and a 16-bit unit two.
    for (unsigned shift = 0; shift < sizeof(PathChar) * 8; shift += 8) {
      hash ^= (value >> shift) & 0xFFU;
      hash *= kPrime;
    }
  }
  // The lowest nibble fills the last digit, so the most significant comes first and short values
  // keep leading zeros.
  std::string digits(16, '0');
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit, hash >>= 4)
    *digit = "0123456789abcdef"[hash & 0xFU];
  return digits;
}

}  // namespace ui
