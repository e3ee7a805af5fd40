#pragma once

namespace ui {

// SIGTERM, SIGINT and SIGHUP, unless ignored when the program started, taken out of
// asynchronous delivery: they wait on a descriptor
// that the event loop polls, so that the loop can close the program as its user would.
// The signals stay blocked to the end of the process, so that one that comes while the
// program closes cannot end it half-way.
class CloseSignals {
 public:
  CloseSignals();
  ~CloseSignals();
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

  // Readable while one of the signals waits.
  int Descriptor() const { return descriptor_; }
  // Takes the signals that wait, without blocking; true if there was one.
  bool Take();

 private:
  int descriptor_;
};

}  // namespace ui
