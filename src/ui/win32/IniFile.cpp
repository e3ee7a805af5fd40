#include "ui/IniFile.h"

#include <windows.h>

#include <optional>
#include <string>

#include "ui/ErrorText.h"
#include "ui/StrToInt.h"
#include "ui/win32/Handles.h"
#include "ui/win32/WideText.h"

namespace ui {

namespace {

// The profile functions keep a file named without its folder in the Windows folder, and read
// a path of MAX_PATH characters or more cut short: a path like that leaves the program without
// a placement file rather than with one somewhere else.
bool ProfileFunctionsTake(std::wstring_view path) {
  return path.size() < MAX_PATH && path.find(L'\0') == path.npos &&
         path.find_first_of(L"\\/") != path.npos;
}

}  // namespace

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                   std::int32_t defaultValue) const {
  if (!ProfileFunctionsTake(fileName_)) return defaultValue;
  const std::wstring wideSection = win32::Widen(section), wideIdent = win32::Widen(ident);
  // A value that fills the buffer may have been cut short, so it is read again with more room.
  std::wstring value(64, L'\0');
  for (;;) {
    const DWORD length =
        GetPrivateProfileStringW(wideSection.c_str(), wideIdent.c_str(), L"", value.data(),
                                 static_cast<DWORD>(value.size()), fileName_.c_str());
    if (length + 1 < value.size()) {
      value.resize(length);
      break;
    }
    value.resize(value.size() * 2);
  }
  return TryStrToInt(std::wstring_view(value)).value_or(defaultValue);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  if (!ProfileFunctionsTake(fileName_))
    throw EIniFileException(
        CannotWrite(win32::Narrow(fileName_), "the profile functions cannot take its path"));
  if (!WritePrivateProfileStringW(win32::Widen(section).c_str(), win32::Widen(ident).c_str(),
                                  std::to_wstring(value).c_str(), fileName_.c_str()))
    throw EIniFileException(
        CannotWrite(win32::Narrow(fileName_), win32::SystemMessage(GetLastError())));
}

}  // namespace ui
