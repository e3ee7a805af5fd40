#include "ui/ErrorText.h"

namespace ui {

std::string ExceptionText(const std::exception_ptr& exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

std::string ErrorLine(std::string_view program, std::string_view message) {
  if (program.empty()) return std::string(message);
  return std::string(program) + ": " + std::string(message);
}

std::string CannotWrite(std::string_view file, std::string_view reason) {
  std::string message = "cannot write \"";
  // An exception's text ends at its first NUL, so one in the name is spelt out.
  for (const char c : file) {
    if (c == '\0')
      message += "\\0";
    else
      message += c;
  }
  return message + "\": " + std::string(reason);
}

}  // namespace ui
