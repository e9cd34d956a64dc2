// tallyo-verify-file FOLDER: the verifier's Run All on the database of the
// data folder FOLDER, its log on standard output (VerifyFile.h). Exits 0
// only when every test passed. A tool for developers and tests.
#include <cstdio>
#include <iostream>

#include "engine/dataset/ZDBEngineStartup.h"
#include "tools/VerifyFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA-FOLDER\n", argv[0]);
    return 2;
  }
  zdb::EngineStartup();
  const int status = tallyo::VerifyDataFolder(argv[1], std::cout, std::cerr);
  std::cout.flush();
  zdb::EngineShutdown();
  return status;
}
