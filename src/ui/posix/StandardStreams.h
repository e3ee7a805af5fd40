#pragma once

namespace ui {

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed, so that the next file or
// socket the program opens cannot take the place of a standard stream (a started `clock 2>&-`
// would otherwise write its messages into its display connection).
void OpenStandardStreams();

}  // namespace ui
