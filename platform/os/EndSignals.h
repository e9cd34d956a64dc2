// The signals by which the system asks a program to end, SIGTERM (a
// shutdown, a desktop's logout, `kill`) and SIGHUP (its terminal or
// session gone), handed to the program's own thread.
//
// The handler does nothing but write the signal's number, one byte, into
// a pipe: write() is safe in a signal handler, and errno is kept. The
// program watches the pipe's read end in its message loop (a
// ui::TReadWatch) and ends there, as its user would end it. SIGINT and
// every other signal are left as they are.
//
// One TEndSignals at a time in a process; its destructor puts back the
// handlers it found.
#pragma once

#include <csignal>
#include <vector>

namespace os {

class TEndSignals {
 public:
  TEndSignals();
  ~TEndSignals();
  TEndSignals(const TEndSignals&) = delete;
  TEndSignals& operator=(const TEndSignals&) = delete;

  // Readable while a signal waits to be taken.
  int ReadFd() const { return read_; }
  // The signals that arrived since the last call, in order; empty when
  // none.
  std::vector<int> Take();

 private:
  int read_ = -1;
  struct sigaction oldTerm_ {};
  struct sigaction oldHangUp_ {};
};

}  // namespace os
