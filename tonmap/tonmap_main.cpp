// Tonmap: the PCX palette converter.
#include <cstdio>

int main() {
  std::puts("Tonmap v1.0");
  return 0;
}
