// tallyo-mkdb FOLDER: writes the delivered database, the window-state file
// and the picture folder into the data folder FOLDER (made when missing).
// Exits 0 when written, 1 when FOLDER holds a database already (left as it
// is), 2 on any other failure, with the reason on the standard error stream.
#include <cstdio>
#include <exception>
#include <string>

#include "engine/dataset/ZDBEngineStartup.h"
#include "platform/rtl/DateTime.h"
#include "schema/DataFolder.h"
#include "schema/DeliveredDatabase.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: tallyo-mkdb FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  zdb::EngineStartup();
  int status = 0;
  try {
    schema::WriteDeliveredFiles(folder, rtl::Now());
    std::printf("%s written\n", schema::DatabaseFileIn(folder).c_str());
  } catch (const schema::DatabaseExistsError& e) {
    std::fprintf(stderr, "tallyo-mkdb: %s\n", e.what());
    status = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tallyo-mkdb: %s\n", e.what());
    status = 2;
  }
  zdb::EngineShutdown();
  return status;
}
