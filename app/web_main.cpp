// drelvanomira (web): the show in the browser page. Waits for the page's start screen to be
// clicked (browsers start sound only after a gesture), runs the show with the clock at the local
// time of day, and offers it again when it has ended. Never returns: the page's life is the
// module's.
#include <memory>

#include "host/web/web_host.hpp"
#include "screen/machine.hpp"
#include "show/run_show.hpp"

int main() {
  for (;;) {
    webhost::WaitForStart();
    webhost::WebHost host;
    screen::Machine::Options options;
    options.clockStart = webhost::SecondsSinceMidnight();
    // The machine holds a whole framebuffer: on the heap, not the module's small stack.
    const auto machine = std::make_unique<screen::Machine>(host, options);
    const screen::UseMachine use(*machine);
    show::RunShow();
    webhost::ShowEnded();
  }
}
