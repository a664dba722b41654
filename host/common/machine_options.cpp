/*
 * Carries a start's clock and seed into default-constructed options, leaving anything else there
 * untouched.
 */
#include "host/common/machine_options.hpp"

namespace hostcommon {

screen::Machine::Options MachineOptions(const ShowStart& start) {
  screen::Machine::Options options;
  options.clockStart = start.clockStart;
  options.seed = start.seed;
  return options;
}

}  // namespace hostcommon
