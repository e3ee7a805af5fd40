/*
 * Pure mappings: a look to its colours and name, a Windows version to a look and a font family.
 */
#include "ui/Look.h"

namespace ui {

TLookColors ColorsOf(TLook look) {
  constexpr TAlphaColor outline = 0xFF979797;
  switch (look) {
    case TLook::win8style:
      return {0xFFF0F0F0, 0xFFF0F0F0, outline};
    case TLook::win7style:
      return {0xFFF4F4F4, 0xFFF4F4F4, outline};
  }
  // Only a value outside the enumeration gets here: all colours zero.
  return {};
}

const char* NameOf(TLook look) { return look == TLook::win8style ? "win8style" : "win7style"; }

TLook LookFor(TWindowsVersion v) {
  return v.Major >= 6 && v.Minor >= 2 ? TLook::win8style : TLook::win7style;
}

std::string DefaultFontFamilyFor(TWindowsVersion v) { return v.Major >= 6 ? "Segoe UI" : "Tahoma"; }

}  // namespace ui
