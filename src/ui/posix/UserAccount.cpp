/*
 * Looks up the password entry of the user the process acts as with getpwuid_r, and copies its name
 * and home out, with missing fields as empty strings.
 */
#include "ui/posix/UserAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace ui {

std::optional<UserAccount> ThisUsersAccount() {
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // ERANGE means the entry did not fit, so the buffer doubles (16384 to 32768, and so on) and the
  // lookup runs again; any other result ends the loop.
  while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (found == nullptr) return std::nullopt;
  return UserAccount{found->pw_name != nullptr ? found->pw_name : "",
                     found->pw_dir != nullptr ? found->pw_dir : ""};
}

}  // namespace ui
