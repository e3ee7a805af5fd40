#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace ui {

// The program's own messages have one style: lower case, what failed and then, after a colon,
// why, without a full stop (`cannot write "clock.ini": Permission denied`). The user sees them
// under the program's name: before them on a terminal (ErrorLine, with TAppIdentity::Name),
// over them as the title of a message box on Windows (the program file's stem).

// What an exception says: its what(), or "unknown exception".
std::string ExceptionText(const std::exception_ptr& exception);

// A line for a terminal: "<program>: <message>", or the message alone for a program without
// a name.
std::string ErrorLine(std::string_view program, std::string_view message);

// `cannot write "<file>": <reason>`, a NUL in the file's name written \0.
std::string CannotWrite(std::string_view file, std::string_view reason);

}  // namespace ui
