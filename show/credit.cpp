// The credit and the wait after it: the opening's "?" ending (with the controls under it), and
// "?" in the flight or the walk.
#include "show/credit.hpp"

#include "screen/services.hpp"

namespace show {

void ShowCreditAndWait(std::string_view controls) {
  screen::SetTextColor(4);
  screen::Locate(1, 1);
  screen::Print(kCreditLine);
  if (!controls.empty()) {
    screen::SetTextColor(2);
    screen::Locate(2, 2);
    screen::Print(controls);
  }
  screen::WaitKey();
}

}  // namespace show
