#pragma once

#include <optional>
#include <string>

namespace ui {

// The password database's entry of the user the process acts as.
struct UserAccount {
  std::string name;
  std::string home;
};
// Nothing when the database has no entry for the user, as in a container run under a bare uid.
std::optional<UserAccount> ThisUsersAccount();

}  // namespace ui
