// The rows of a CSV file the program wrote, read back with the reader the
// import uses.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/Csv.h"

namespace apptest {

using CsvTable = std::vector<std::vector<std::string>>;

inline CsvTable ReadCsv(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  rtl::TCsvReader reader(
      [&](char* buf, size_t size) {
        in.read(buf, static_cast<std::streamsize>(size));
        return static_cast<size_t>(in.gcount());
      },
      ',');
  CsvTable rows;
  std::vector<std::string> fields;
  while (reader.ReadRow(fields)) rows.push_back(fields);
  return rows;
}

}  // namespace apptest
