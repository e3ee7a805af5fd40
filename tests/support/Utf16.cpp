/*
 * Turns each UTF-16 code unit into two bytes, low byte first for Utf16Le and high byte first for
 * Utf16Be, after the matching byte order mark when one is asked for.
 */
#include "Utf16.h"

std::string Utf16Le(std::u16string_view text, bool bom) {
  std::string bytes = bom ? "\xFF\xFE" : "";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::string Utf16Be(std::u16string_view text, bool bom) {
  std::string bytes = bom ? "\xFE\xFF" : "";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(unit & 0xFF);
  }
  return bytes;
}
