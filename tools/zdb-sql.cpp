// zdb-sql DATABASE-FILE: runs the SQL script on standard input against the
// database file (ZDBSqlRunner.h). A tool for developers and tests.
#include <cstdio>
#include <iostream>
#include <string>

#include "engine/dataset/ZDBEngineStartup.h"
#include "tools/ZDBSqlRunner.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATABASE-FILE < script.sql\n", argv[0]);
    return 2;
  }
  // Standard input is read in blocks, not a character at a time.
  std::string script;
  char block[64 * 1024];
  for (size_t n; (n = std::fread(block, 1, sizeof block, stdin)) > 0;) script.append(block, n);
  zdb::EngineStartup();
  const int status = zdb::RunSqlScript(argv[1], script, std::cout, std::cerr);
  std::cout.flush();
  zdb::EngineShutdown();
  return status;
}
