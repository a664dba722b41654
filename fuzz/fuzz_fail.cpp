// The fuzz targets' failed-invariant report: the condition and where, then abort.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_input.hpp"

namespace fuzzing {

void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, what);
  std::abort();
}

}  // namespace fuzzing
