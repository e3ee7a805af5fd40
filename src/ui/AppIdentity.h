#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ui {

// A window icon in the form the window system takes it; each backend reads its own field
// and shows no icon of its own when that is empty.
struct TIcon {
  // X11: the _NET_WM_ICON value, for each size its width, height and then its pixels as
  // non-premultiplied ARGB. Static data: the span is kept, not copied.
  std::span<const std::uint32_t> Argb;
  // Windows: the name of an icon resource of the program.
  std::string ResourceName;
};

// How the program names itself to the window system and to the user.
struct TAppIdentity {
  // The short name: the X11 instance name, and the prefix of the program's messages on a
  // terminal (ui/ErrorText.h). Windows titles its messages with the program file's stem,
  // which it reads whole where argv[0] may not hold it.
  std::string Name;
  // The class of its windows: the X11 class name, and on Windows the stem of its
  // window classes' names.
  std::string WindowClass;
  TIcon Icon;
};

}  // namespace ui
