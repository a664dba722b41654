// The machine's settings for a show that starts at `start`: its seed and its clock.
#pragma once

#include "host/common/show_sequence.hpp"
#include "screen/machine.hpp"

namespace hostcommon {

// Never inlined: the page's module is optimised as one program, and a call inlined into a
// caller that asyncify instruments (the page's main() and its show's set-up) would grow with it.
[[gnu::noinline]] screen::Machine::Options MachineOptions(const ShowStart& start);

}  // namespace hostcommon
