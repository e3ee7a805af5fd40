/*
 * Tests ui::GetIniValue and ui::SetIniValue, which work on a whole INI file held as raw bytes.
 * Read cases pin down the parsing rules: line endings, case, blanks, quotes, comments, first match
 * wins, NUL bytes, BOMs and UTF-16, and overlong lines. Write cases compare the exact output bytes
 * and then read the key back, so writing and reading must agree. A randomized test checks three
 * things on generated files: the written value reads back, other keys keep their values, and a
 * repeated write changes nothing. A last test guards against work that grows faster than the
 * input.
 */
#include "ui/IniText.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "Utf16.h"

namespace {

using namespace std::literals;

// Escapes every byte that would be invisible or ambiguous in a gtest failure message, so compared
// strings show their line endings, NULs and UTF-16 bytes. For example, byte 0xFF takes kHex[15]
// twice and prints as \xFF.
std::string Printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    // Without the cast, a signed char holding 0x80 or above would be negative and u >> 4 could not
    // index kHex within 0..15.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u >= 0x7F) {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// One lookup: the raw bytes of a file, the section and key asked for, and the value GetIniValue
// must return. An empty expected value stands both for an empty value and for a key that is not
// found, since both read as "".
struct ReadCase {
  std::string file;
  std::string section;
  std::string key;
  std::string expected;
};

// gtest finds this overload by argument-dependent lookup and uses it to label each parameterized
// case, instead of dumping the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << '[' << c.section << "] " << c.key << " in \"" << Printable(c.file) << '"';
}

class GetIniValueTest : public testing::TestWithParam<ReadCase> {};

TEST_P(GetIniValueTest, ReadsValue) {
  const ReadCase& c = GetParam();
  // Both sides go through Printable so a mismatch shows escaped bytes rather than raw control
  // characters.
  EXPECT_EQ(Printable(ui::GetIniValue(c.file, c.section, c.key)), Printable(c.expected));
}

// The last two cases fix the line limit. "X=1" plus kLongestIniLine spaces is 3 bytes over the
// limit, so it is skipped like a comment and X=2 is found. "X=1" plus kLongestIniLine - 3 spaces
// is exactly kLongestIniLine bytes, so it still counts and reads "1" once trailing blanks go. In
// the UTF-16 cases, an odd trailing byte ("+ 7") is dropped rather than read as part of the value.
// Each unpaired surrogate comes out as the same three-byte sequence. Non-ASCII section names are
// matched after conversion to UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Table, GetIniValueTest,
    testing::Values(
        // line endings
        ReadCase{"[Form]\r\nX=10\r\nY=20\r\n", "Form", "Y", "20"},
        ReadCase{"[Form]\nX=10\nY=20\n", "Form", "Y", "20"},
        ReadCase{"[Form]\rX=10\rY=20\r", "Form", "Y", "20"},
        ReadCase{"[Form]\r\nX=10", "Form", "X", "10"},
        ReadCase{"[Form]\n\r\nX=10\r", "Form", "X", "10"},
        // case and blanks
        ReadCase{"[fOrM]\r\nx=10\r\n", "Form", "X", "10"},
        ReadCase{" \t[ Form ]\t\r\n \t X \t= \t 10 \t\r\n", "Form", "X", "10"},
        ReadCase{"[Form]\r\nX = 1 2 \r\n", "Form", "X", "1 2"},
        ReadCase{"[Form] trailing\r\nX=10\r\n", "Form", "X", "10"},
        // quotes: one matching pair goes
        ReadCase{"[Form]\r\nX=\"10\"\r\n", "Form", "X", "10"},
        ReadCase{"[Form]\r\nX='10'\r\n", "Form", "X", "10"},
        ReadCase{"[Form]\r\nX= \" 10 \" \r\n", "Form", "X", " 10 "},
        ReadCase{"[Form]\r\nX=\"\"10\"\"\r\n", "Form", "X", "\"10\""},
        ReadCase{"[Form]\r\nX=\"10'\r\n", "Form", "X", "\"10'"},
        ReadCase{"[Form]\r\nX=\"\r\n", "Form", "X", "\""},
        ReadCase{"[Form]\r\nX=\"\"\r\n", "Form", "X", ""},
        // values
        ReadCase{"[Form]\r\nX=a=b\r\n", "Form", "X", "a=b"},
        ReadCase{"[Form]\r\nX=\r\nY=1\r\n", "Form", "X", ""},
        // comments
        ReadCase{"[Form]\r\n;X=1\r\nX=2\r\n", "Form", "X", "2"},
        ReadCase{"[Form]\r\n \t;X=1\r\nX=2\r\n", "Form", "X", "2"},
        ReadCase{";[Form]\r\nX=1\r\n[Form]\r\nX=2\r\n", "Form", "X", "2"},
        // the first matching section and key count
        ReadCase{"[Form]\r\nX=1\r\nX=2\r\n", "Form", "X", "1"},
        ReadCase{"[Form]\r\nX=1\r\n[form]\r\nX=2\r\n", "Form", "X", "1"},
        ReadCase{"[Form]\r\nX=1\r\n[Form]\r\nY=2\r\n", "Form", "Y", ""},
        // keys elsewhere do not count
        ReadCase{"X=1\r\n[Form]\r\nY=2\r\n", "Form", "X", ""},
        ReadCase{"[Other]\r\nX=1\r\n[Form]\r\nY=2\r\n", "Form", "X", ""},
        ReadCase{"[Form]\r\nY=2\r\n[Other]\r\nX=1\r\n", "Form", "X", ""},
        ReadCase{"[Other]\r\nX=1\r\n", "Form", "X", ""}, ReadCase{"", "Form", "X", ""},
        // no header without "]", no key without "="
        ReadCase{"[Form\r\nX=1\r\n", "Form", "X", ""},
        ReadCase{"[Form]\r\n[Other\r\nX=1\r\n", "Form", "X", "1"},
        ReadCase{"[Form]\r\nX\r\nX=5\r\n", "Form", "X", "5"},
        ReadCase{"[Form]\r\nXY=1\r\nX=5\r\n", "Form", "X", "5"},
        // NUL bytes are ordinary bytes
        ReadCase{"[Form]\0\r\n\0=\0\r\nX=1\r\n"s, "Form", "X", "1"},
        ReadCase{"[Form]\r\nX=1\0\r\n"s, "Form", "X", "1\0"s},
        // BOMs
        ReadCase{"\xEF\xBB\xBF[Form]\r\nX=1\r\n", "Form", "X", "1"},
        ReadCase{Utf16Le(u"[Form]\r\nX=1\r\n"), "Form", "X", "1"},
        ReadCase{Utf16Le(u"[Form]\r\nX=12") + "7", "Form", "X", "12"},
        ReadCase{Utf16Le(u"[Form]\r\nX=\u00E9\U0001F600\r\n"), "Form", "X",
                 "\xC3\xA9\xF0\x9F\x98\x80"},
        ReadCase{Utf16Le(u"[Form]\r\nX=\xD800.\xDC00\r\n"), "Form", "X",
                 "\xEF\xBF\xBD.\xEF\xBF\xBD"},
        ReadCase{Utf16Le(u"[Gr\u00F6\u00DFe]\r\nX=1\r\n"),
                 "Gr\xC3\xB6\xC3\x9F"
                 "e",
                 "X", "1"},
        ReadCase{Utf16Le(u"[Form]\r\nX=1\r\n", false), "Form", "X", "1"},
        ReadCase{Utf16Be(u"[Form]\r\nX=1\r\n"), "Form", "X", "1"},
        ReadCase{Utf16Be(u"[Form]\r\nX=\u00E9\r\n", false), "Form", "X", "\xC3\xA9"},
        // NUL first: no UTF-16 text to tell, so single bytes
        ReadCase{"\0\x01\r\n[Form]\r\nX=1\r\n"s, "Form", "X", "1"},
        // two characters in UTF-16BE's pattern, but no zero byte after the line break
        ReadCase{"\0=\0\r\n[Form]\r\nX=1\r\n"s, "Form", "X", "1"},
        // lines too long to keep count as comments
        ReadCase{"[Form]\r\nX=1" + std::string(ui::kLongestIniLine, ' ') + "\r\nX=2\r\n", "Form",
                 "X", "2"},
        ReadCase{"[Form]\r\nX=1" + std::string(ui::kLongestIniLine - 3, ' ') + "\r\n", "Form", "X",
                 "1"}));

// One write into section "Form": the file before, the key and value written, and the exact bytes
// expected after.
struct WriteCase {
  std::string before;
  std::string key;
  std::string value;
  std::string after;
};

// Labels each write case in test output, with the original file escaped by Printable.
void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.key << '=' << c.value << " into \"" << Printable(c.before) << '"';
}

class SetIniValueTest : public testing::TestWithParam<WriteCase> {};

TEST_P(SetIniValueTest, EditsOnlyWhatItMust) {
  const WriteCase& c = GetParam();
  // Every case writes into section "Form"; only the key, the value and the file vary.
  const std::string after = ui::SetIniValue(c.before, "Form", c.key, c.value);
  EXPECT_EQ(Printable(after), Printable(c.after));
  // Reading the key back from the result checks that the write produced something the reader
  // agrees with. For example, the quoted "1" replaced by 5 must read as "5", not as a quoted
  // value.
  EXPECT_EQ(ui::GetIniValue(after, "Form", c.key), c.value);
}

// A replaced value keeps everything around it on its line, including the blanks after it ("X=  "
// becomes "X=5  "). An embedded NUL, however, goes with the old value. A new key or section takes
// the line ending of the file's first line break, not the nearest one: ";c\n" makes the appended
// section use "\n" although later lines end in "\r\n". A file without any break, such as an empty
// one, gets "\r\n". UTF-16 files are edited in the byte order they came in, and a trailing odd
// byte stays at the very end.
INSTANTIATE_TEST_SUITE_P(
    Table, SetIniValueTest,
    testing::Values(
        // a new file, as Windows writes it
        WriteCase{"", "X", "0", "[Form]\r\nX=0\r\n"},
        // replacing keeps the key's spelling, blanks and every other line
        WriteCase{"[Form]\r\nX=1\r\nY=2\r\n", "X", "5", "[Form]\r\nX=5\r\nY=2\r\n"},
        WriteCase{"[form]\r\n\t x = 1 \r\n", "X", "42", "[form]\r\n\t x = 42 \r\n"},
        WriteCase{"[Form]\r\nX=\"1\"\r\n", "X", "5", "[Form]\r\nX=5\r\n"},
        WriteCase{"[Form]\r\nX=\r\nY=2", "X", "5", "[Form]\r\nX=5\r\nY=2"},
        WriteCase{"[Form]\r\nX=  \r\n", "X", "5", "[Form]\r\nX=5  \r\n"},
        WriteCase{"[Form]\nX=1\r\n", "X", "-5", "[Form]\nX=-5\r\n"},
        WriteCase{"[Form]\r\nX=1\r\nX=2\r\n", "X", "5", "[Form]\r\nX=5\r\nX=2\r\n"},
        WriteCase{"[Form]\r\nX=1\r\n[Form]\r\nX=2\r\n", "X", "5",
                  "[Form]\r\nX=5\r\n[Form]\r\nX=2\r\n"},
        WriteCase{"[Form]\r\nX=1\0z\r\n"s, "X", "5", "[Form]\r\nX=5\r\n"},
        // a new key goes after the section's last non-blank line, in the file's line ending
        WriteCase{"[Form]\nX=1\n", "Y", "7", "[Form]\nX=1\nY=7\n"},
        WriteCase{"[Form]\rX=1\r", "Y", "7", "[Form]\rX=1\rY=7\r"},
        WriteCase{"[Form]\nX=1\r\n", "Y", "7", "[Form]\nX=1\r\nY=7\n"},
        WriteCase{"[Form]\r\nX=1", "Y", "7", "[Form]\r\nX=1\r\nY=7\r\n"},
        WriteCase{"[Form]", "Y", "7", "[Form]\r\nY=7\r\n"},
        WriteCase{"[Form]\r\nX=1\r\n\r\n[Other]\r\nA=1\r\n", "Y", "7",
                  "[Form]\r\nX=1\r\nY=7\r\n\r\n[Other]\r\nA=1\r\n"},
        WriteCase{"[Form]\r\n \t\r\n[Other]\r\n", "Y", "7", "[Form]\r\nY=7\r\n \t\r\n[Other]\r\n"},
        WriteCase{"[Form]\r\nX=1\r\n  ", "Y", "7", "[Form]\r\nX=1\r\nY=7\r\n  "},
        WriteCase{"[Form]\r\nX=1\r\n;note\r\n\r\n[B]\r\n", "Y", "7",
                  "[Form]\r\nX=1\r\n;note\r\nY=7\r\n\r\n[B]\r\n"},
        WriteCase{"[Form]\r\n;X=1\r\n", "X", "5", "[Form]\r\n;X=1\r\nX=5\r\n"},
        WriteCase{"[Form]\r\nA=1\r\n[Form]\r\nX=2\r\n", "X", "5",
                  "[Form]\r\nA=1\r\nX=5\r\n[Form]\r\nX=2\r\n"},
        WriteCase{"[Other]\r\nX=1\r\n[Form]\r\nA=1\r\n", "X", "5",
                  "[Other]\r\nX=1\r\n[Form]\r\nA=1\r\nX=5\r\n"},
        // a missing section goes at the end
        WriteCase{"[Other]\r\nA=1\r\n", "X", "0", "[Other]\r\nA=1\r\n[Form]\r\nX=0\r\n"},
        WriteCase{"[Other]\nA=1", "X", "0", "[Other]\nA=1\n[Form]\nX=0\n"},
        WriteCase{";c\n[Other]\r\nA=1\r\n", "X", "0", ";c\n[Other]\r\nA=1\r\n[Form]\nX=0\n"},
        WriteCase{"X=1\r\n[Form\r\n", "X", "0", "X=1\r\n[Form\r\n[Form]\r\nX=0\r\n"},
        WriteCase{"\x01\x02\xFF\r\n", "X", "0", "\x01\x02\xFF\r\n[Form]\r\nX=0\r\n"},
        // BOMs stay
        WriteCase{"\xEF\xBB\xBF", "X", "0", "\xEF\xBB\xBF[Form]\r\nX=0\r\n"},
        WriteCase{"\xEF\xBB\xBF[Form]\r\nX=1\r\n", "X", "5", "\xEF\xBB\xBF[Form]\r\nX=5\r\n"},
        WriteCase{"\xFF\xFE", "X", "0", Utf16Le(u"[Form]\r\nX=0\r\n")},
        WriteCase{Utf16Le(u"[Form]\r\nX=1\r\n"), "X", "5", Utf16Le(u"[Form]\r\nX=5\r\n")},
        WriteCase{Utf16Le(u"[Other]\nA=1"), "X", "0", Utf16Le(u"[Other]\nA=1\n[Form]\nX=0\n")},
        WriteCase{Utf16Le(u"[Form]\r\nX=1\r\n") + "B", "Y", "7",
                  Utf16Le(u"[Form]\r\nX=1\r\nY=7\r\n") + "B"},
        WriteCase{Utf16Le(u";\xD800\u00E9\r\n[Form]\r\nX=1\r\n"), "X", "5",
                  Utf16Le(u";\xD800\u00E9\r\n[Form]\r\nX=5\r\n")},
        WriteCase{Utf16Le(u"[Form]\r\n"), "X", "\u00E9", Utf16Le(u"[Form]\r\nX=\u00E9\r\n")},
        // UTF-16 in either order, with or without BOM, keeps its order and line ending
        WriteCase{Utf16Be(u"[Form]\r\nX=1\r\n"), "X", "55", Utf16Be(u"[Form]\r\nX=55\r\n")},
        WriteCase{Utf16Be(u"[Other]\rA=1\r"), "X", "5", Utf16Be(u"[Other]\rA=1\r[Form]\rX=5\r")},
        WriteCase{Utf16Le(u"[Form]\nX=1\n", false), "Y", "5",
                  Utf16Le(u"[Form]\nX=1\nY=5\n", false)},
        WriteCase{Utf16Be(u";\r\n", false), "X", "5", Utf16Be(u";\r\n[Form]\r\nX=5\r\n", false)},
        // single bytes where no encoding can be told: old bytes kept, new lines in ASCII
        WriteCase{"\0\x01\r\n"s, "X", "5", "\0\x01\r\n[Form]\r\nX=5\r\n"s},
        WriteCase{"\0=\0"s, "X", "5", "\0=\0\r\n[Form]\r\nX=5\r\n"s}));

// Each call starts from the previous result, so keys are added after the last one in the order
// written. The first call, on an empty string, creates the header with "\r\n" line endings.
TEST(SetIniValue, WritesANewFileInTheOrderOfWriting) {
  std::string file;
  for (const auto& [key, value] : {std::pair{"X", "0"}, {"Y", "0"}, {"W", "200"}, {"H", "160"}}) {
    file = ui::SetIniValue(file, "Form", key, value);
  }
  EXPECT_EQ(Printable(file), Printable("[Form]\r\nX=0\r\nY=0\r\nW=200\r\nH=160\r\n"));
}

// Files made of pieces that matter to the parser, plus raw bytes: after a
// write the key reads back as written, the other keys read as before, and
// writing the same value again changes nothing.
TEST(SetIniValue, KeepsItsPromisesOnGeneratedFiles) {
  // Pieces chosen to hit parser edge cases: headers in various cases and blanks, broken headers,
  // quoted and commented keys, a key without "=", NUL and both BOMs. "\r\n" and "\n" appear twice
  // so they come up more often. "\0" needs the sv suffix, since a plain literal would convert
  // through const char* and give an empty view.
  constexpr std::array<std::string_view, 24> kPieces = {
      "[Form]", "[form]", " [ FORM ] ", "[Other]", "[Form", "]",    "X=1",      " x = \"2\" ",
      "Y=3",    "W='4'",  ";X=9",       "H",       "=",     "\r\n", "\n",       "\r",
      "\r\n",   "\n",     " ",          "\t",      "\"",    "\0"sv, "\xFF\xFE", "\xEF\xBB\xBF"};
  constexpr std::array<std::string_view, 4> kKeys = {"X", "Y", "W", "H"};
  // A fixed seed makes every run generate the same 20000 files, so a failure repeats; SCOPED_TRACE
  // below prints the offending file.
  std::mt19937 random(20240229);
  for (int round = 0; round < 20000; ++round) {
    std::string file;
    // 0 to 39 pieces, so the empty file is among the inputs.
    const int pieces = static_cast<int>(random() % 40);
    for (int i = 0; i < pieces; ++i) {
      // About one piece in eight is a single random byte from 0 to 255 instead of a listed piece.
      if (random() % 8 == 0) {
        file += static_cast<char>(random() % 256);
      } else {
        file += kPieces[random() % kPieces.size()];
      }
    }
    // A quarter of the files are widened one char per code unit into UTF-16LE, and half of those
    // get a stray trailing byte 0x01 to exercise the odd-length case.
    if (random() % 4 == 0) {
      std::u16string wide(file.begin(), file.end());
      file = Utf16Le(wide) + (random() % 2 ? "" : "\x01");
    }
    const std::string_view key = kKeys[random() % kKeys.size()];
    // Values 0 to 999 are plain digits, so no quoting or blanks can change how they read back.
    const std::string value = std::to_string(random() % 1000);

    const std::string after = ui::SetIniValue(file, "Form", key, value);
    SCOPED_TRACE(Printable(file) + " with " + std::string(key) + "=" + value);
    ASSERT_EQ(ui::GetIniValue(after, "Form", key), value);
    for (const std::string_view other : kKeys) {
      if (other != key) {
        // Each key not written must read the same from the new file as from the old, including the
        // "" of a missing key.
        ASSERT_EQ(ui::GetIniValue(after, "Form", other), ui::GetIniValue(file, "Form", other));
      }
    }
    // Writing a value the key already holds must return the input byte for byte.
    ASSERT_EQ(ui::SetIniValue(after, "Form", key, value), after);
  }
}

// Linear work: a quadratic scan would not finish on these.
TEST(IniText, HandlesHugeLinesAndManyLines) {
  // A 32 MiB line that a quadratic scan could not get through in reasonable time.
  const std::string hugeLine = "[Form]\r\n" + std::string(32 * 1024 * 1024, 'a') + "\r\nX=1\r\n";
  EXPECT_EQ(ui::GetIniValue(hugeLine, "Form", "X"), "1");
  // The new key goes after "X=1" as "Y=2\r\n", so the file grows by exactly 5 bytes and nothing
  // else may change.
  EXPECT_EQ(ui::SetIniValue(hugeLine, "Form", "Y", "2").size(), hugeLine.size() + 5);

  // 2,000,000 LF-only lines, about 8 MB. The missing key must be appended with "\n", matching the
  // file's line ending.
  std::string manyLines = "[Form]\n";
  for (int i = 0; i < 2'000'000; ++i) manyLines += "a=b\n";
  EXPECT_EQ(ui::GetIniValue(manyLines, "Form", "X"), "");
  EXPECT_EQ(ui::SetIniValue(manyLines, "Form", "X", "1"), manyLines + "X=1\n");
}

}  // namespace
