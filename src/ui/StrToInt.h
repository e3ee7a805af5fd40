#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ui {

// Integer text as the placement file holds it: optional leading spaces, then
// decimal with an optional sign, or hexadecimal after "$", "x" or "0x".
// Hexadecimal takes its 32 bits as signed, so $FFFFFFFF is -1.
std::optional<std::int32_t> TryStrToInt(std::string_view text);
std::optional<std::int32_t> TryStrToInt(std::wstring_view text);

}  // namespace ui
