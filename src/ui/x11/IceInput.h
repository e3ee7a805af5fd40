#pragma once

#include <X11/ICE/ICElib.h>

namespace ui::x11 {

// What waits on an ICE connection, told without reading it: libICE reads a message with
// blocking reads until it is whole, so it is handed one only once all of it is in.
enum class IceInput {
  None,
  // Part of a message: the rest may come yet.
  Partial,
  Whole,
  // The other side closed the connection, or announced a message no session manager sends.
  Unusable,
};
IceInput WaitingInput(IceConn connection);

}  // namespace ui::x11
