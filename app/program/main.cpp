// tallyo: the household inventory program.
#include "app/main/Startup.h"

int main(int argc, char** argv) {
  return app::RunTallyo(argc, argv);
}
