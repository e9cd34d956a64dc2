// A count of the row writes of every dataset of the process: a post (an
// insert or an edit), a delete and the emptying of a table each count one,
// counted just before the write is made. A test arms a countdown to end a
// program at its nth row write, so that a job can be interrupted after
// every one of its writes in turn; the counter is a relaxed atomic that
// costs nothing measurable when nothing is armed.
//
//   zdb::TZDBRowWrites::Arm(17, [] { ::_exit(86); });  // the 17th write
//   ... the job ...
//   zdb::TZDBRowWrites::Disarm();
//
// Threads: any; the countdown's action runs on the thread that makes the
// write it fires at.
#pragma once

#include <cstdint>
#include <functional>

namespace zdb {

class TZDBRowWrites {
 public:
  // From now on the nth row write (1: the next one) first runs `reached`;
  // the write goes ahead when it returns. Counting starts again at 0.
  static void Arm(int64_t nth, std::function<void()> reached);
  // Clears the countdown; counting goes on.
  static void Disarm();
  // Row writes since the last Arm (or since the program started).
  static int64_t Counted();
  // Called by the datasets before each row write.
  static void Note();
};

}  // namespace zdb
