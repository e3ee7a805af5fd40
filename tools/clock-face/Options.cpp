/*
 * Parses the tool's command line into Options and throws BadOption with a one-line message at the
 * first bad argument. Each option value is split into a fixed number of fields. Each field must be
 * plain decimal digits within its own bound, so a value either parses completely or the option is
 * rejected.
 */
#include "Options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace clock_face {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto at = text.find(separator);
    // Empty fields are kept, e.g. "10:08:" gives three fields with the last one empty, so the
    // count check passes and the number check rejects it.
    fields.push_back(text.substr(0, at));
    if (at == text.npos) return fields;
    text.remove_prefix(at + 1);
  }
}

// Decimal digits only, within [0, max].
template <class Int>
std::optional<Int> Number(std::string_view text, Int max) {
  Int value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts a leading minus for signed types, hence the explicit check. It rejects
  // empty text, a plus sign and leading spaces, and it reports a value too large for Int as an
  // error.
  if (text.empty() || text.front() == '-' || error != std::errc() ||
      end != text.data() + text.size() || value > max)
    return std::nullopt;
  return value;
}

// The fields of `text` split at `separator`, each a number within its bound.
template <class Int, std::size_t N>
std::optional<std::array<Int, N>> Numbers(std::string_view text, char separator,
                                          const std::array<Int, N>& max) {
  const auto fields = Split(text, separator);
  if (fields.size() != N) return std::nullopt;
  std::array<Int, N> values{};
  for (std::size_t i = 0; i < N; ++i) {
    const auto value = Number(fields[i], max[i]);
    if (!value) return std::nullopt;
    values[i] = *value;
  }
  return values;
}

ClientSize ParseClient(std::string_view text) {
  constexpr std::int32_t largest = 100'000;
  const auto size = Numbers<std::int32_t, 2>(text, 'x', {largest, largest});
  if (!size)
    throw BadOption("--client wants WIDTHxHEIGHT, e.g. 300x200, not \"" + std::string(text) + "\"");
  return {(*size)[0], (*size)[1]};
}

ui::TTimeOfDay ParseTime(std::string_view text) {
  // Leading zeros are accepted: "10:08:30" gives 10, 8 and 30, while "24:00:00" fails on the bound
  // of 23.
  const auto t = Numbers<std::uint16_t, 3>(text, ':', {23, 59, 59});
  if (!t)
    throw BadOption("--time wants HH:MM:SS, e.g. 10:08:30, not \"" + std::string(text) + "\"");
  return {(*t)[0], (*t)[1], (*t)[2], 0};
}

ui::TWindowsVersion ParseWindowsVersion(std::string_view text) {
  constexpr std::uint32_t largest = 1'000'000;
  const auto v = Numbers<std::uint32_t, 2>(text, '.', {largest, largest});
  if (!v)
    throw BadOption("--windows-version wants MAJOR.MINOR, e.g. 6.1, not \"" + std::string(text) +
                    "\"");
  return {(*v)[0], (*v)[1]};
}

}  // namespace

Options ParseOptions(std::span<const std::string_view> arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view name = arguments[i];
    std::optional<std::string_view> value;
    if (const auto equals = name.find('='); equals != name.npos) {
      // The split is at the first '=', so --ini=a=b gives the path a=b; an empty value such as
      // --client= still counts as given.
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    constexpr std::string_view known[] = {"--client", "--time", "--ini", "--windows-version",
                                          "--png"};
    if (std::ranges::find(known, name) == std::end(known))
      throw BadOption("unknown option \"" + std::string(name) + "\"");
    // The next argument is taken as the value whatever it looks like, so "--time --png" passes
    // "--png" to ParseTime, which rejects it.
    if (!value && i + 1 < arguments.size()) value = arguments[++i];
    if (!value) throw BadOption(std::string(name) + " wants a value");
    // A repeated option overwrites the earlier value; the final branch can only be --png, because
    // the name was already checked against known.
    if (name == "--client")
      options.client = ParseClient(*value);
    else if (name == "--time")
      options.time = ParseTime(*value);
    else if (name == "--ini")
      options.ini = std::filesystem::path(*value);
    else if (name == "--windows-version")
      options.windowsVersion = ParseWindowsVersion(*value);
    else
      options.png = std::filesystem::path(*value);
  }
  return options;
}

}  // namespace clock_face
