// The desktop probe's test card, drawn through the machine's own services.
#include "tests/host/sdl/test_card.hpp"

#include <memory>

namespace desktoptest {
namespace {

// A host that lets a machine draw without showing anything.
class QuietHost : public screen::Host {
 public:
  bool Advance(screen::ShowTime, screen::Keyboard&) override { return true; }
  void Present(const screen::Frame&) override {}
};

}  // namespace

void DrawTestCard(screen::Machine& m) {
  m.Open();
  m.Box(0, 0, 639, 479, 15);
  m.FilledBox(8, 8, 23, 15, 4);
  m.FilledBox(600, 440, 631, 471, 2);
  m.Line(40, 440, 560, 40, 9);
  m.Point(320, 240, 14);
  m.SetTextColor(11);
  m.Locate(3, 3);
  m.Print("Drelvanomira", false);
}

ExpectedFrame TestCard() {
  QuietHost host;
  auto machine = std::make_unique<screen::Machine>(host);
  DrawTestCard(*machine);
  return {machine->pixels(), machine->palette()};
}

}  // namespace desktoptest
