/*
 * Records page lists and sink file names for the whole process, in one Records object reached
 * through records(). The Add functions and NextSinkFile append to it. Reset empties it, together
 * with the PDF folder kept apart in LastPdfFolder.
 */
#include "platform/report/Testing.h"

#include <cstdio>

namespace report::testing {

namespace {

struct Records {
  std::vector<TPages> runs;
  std::vector<TPages> printed;
  std::vector<std::string> sinkFiles;
  int sinkNumber = 0;
};

Records& records() {
  static Records r;
  return r;
}

}  // namespace

const std::vector<TPages>& Runs() {
  return records().runs;
}

const std::vector<TPages>& Printed() {
  return records().printed;
}

const std::vector<std::string>& SinkFiles() {
  return records().sinkFiles;
}

void Reset() {
  // References handed out earlier by Runs, Printed or SinkFiles stay valid but now show empty
  // lists.
  records() = Records();
  detail::LastPdfFolder().clear();
}

std::string EventLog(const TPageList& pages) {
  std::string log;
  for (const TBandTurn& turn : pages.Turns) {
    if (!log.empty()) log += ' ';
    log += turn.Printed ? turn.Band : "(" + turn.Band + ")";
  }
  return log;
}

namespace detail {

std::string& LastPdfFolder() {
  static std::string folder;
  return folder;
}

void AddRun(TPages pages) {
  records().runs.push_back(std::move(pages));
}

void AddPrinted(TPages pages) {
  records().printed.push_back(std::move(pages));
}

std::string NextSinkFile(const std::string& folder) {
  char name[32];
  // The counter rises first: in folder "out" the first name is "out/report-001.pdf"; an empty
  // folder gives the bare name.
  std::snprintf(name, sizeof name, "report-%03d.pdf", ++records().sinkNumber);
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  records().sinkFiles.push_back(path);
  return path;
}

}  // namespace detail

}  // namespace report::testing
