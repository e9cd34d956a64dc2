// zdb-sql DATABASE-FILE: runs the SQL script on standard input against the
// database file (ZDBSqlRunner.h). A tool for developers and tests.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "engine/dataset/ZDBEngineStartup.h"
#include "tools/ZDBSqlRunner.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATABASE-FILE < script.sql\n", argv[0]);
    return 2;
  }
  const std::string script((std::istreambuf_iterator<char>(std::cin)),
                           std::istreambuf_iterator<char>());
  zdb::EngineStartup();
  const int status = zdb::RunSqlScript(argv[1], script, std::cout, std::cerr);
  std::cout.flush();
  zdb::EngineShutdown();
  return status;
}
