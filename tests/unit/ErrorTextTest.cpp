/*
 * Checks the error-text helpers: ExceptionText turns a stored exception into its message, and
 * ErrorLine and CannotWrite build one-line messages in a single shape. All checks are plain string
 * comparisons.
 */
#include "ui/ErrorText.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// A system_error gives its prefix, a colon, and the category's text, which is taken from the
// library rather than written out.
TEST(ErrorText, AnExceptionSaysItsWhatOrThatItIsUnknown) {
  const struct {
    const char* name;
    std::exception_ptr exception;
    std::string expected;
  } cases[] = {
      {"runtime_error", std::make_exception_ptr(std::runtime_error("layout failed")),
       "layout failed"},
      {"system_error",
       std::make_exception_ptr(std::system_error(ENOENT, std::generic_category(), "no file")),
       "no file: " + std::generic_category().message(ENOENT)},
      {"no std::exception", std::make_exception_ptr(42), "unknown exception"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::ExceptionText(c.exception), c.expected);
  }
}

TEST(ErrorText, MessagesHaveOneStyle) {
  EXPECT_EQ(ui::ErrorLine("clock", "the connection to the X display was lost"),
            "clock: the connection to the X display was lost");
  // An empty program name yields the message with no prefix.
  EXPECT_EQ(ui::ErrorLine("", "no X display to open"), "no X display to open");
  EXPECT_EQ(ui::CannotWrite("/opt/clock.ini", "Permission denied"),
            "cannot write \"/opt/clock.ini\": Permission denied");
  // The explicit length keeps the NUL, which is shown as backslash-zero instead of cutting the
  // name short.
  EXPECT_EQ(ui::CannotWrite(std::string_view("clock\0.ini", 10), "no file"),
            "cannot write \"clock\\0.ini\": no file");
}

}  // namespace
