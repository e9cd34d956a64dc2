// The program of the engine's link checks: it is never run; linking it with
// every object of one layer proves that the layer needs nothing above it.
int main() {
  return 0;
}
