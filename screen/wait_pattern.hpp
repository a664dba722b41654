// The show's busy waits as the machine sees them: a run of clock reads and empty key polls with
// no other service call between them. When the run's last calls are two turns of the same cycle
// of one or two polls, answered alike, the show is spinning in a wait: each further turn asks
// the same and, while nothing the polls can see changes (no key typed, no tick of the clock, no
// frame due), gets the same answers and leaves the show as it was, so the machine may pass
// over whole turns in one step. Any other call, or a key polled, breaks the run.
#pragma once

#include <array>
#include <cstdint>

#include "screen/show_time.hpp"

namespace screen {

class WaitPattern {
 public:
  enum class Kind : std::uint8_t { ClockRead, KeyPoll };

  void Break() { count_ = 0; }
  // Notes a poll and its answer: the clock's reading, or (for a key poll, always empty) 0.
  void Note(Kind kind, float answer) {
    if (count_ == kKept) {
      for (int i = 1; i < kKept; ++i) polls_[i - 1] = polls_[i];
      --count_;
    }
    polls_[count_++] = {kind, answer};
  }

  // The cycle the show is turning in, when the polls noted end in two like turns of it and
  // `next` is the kind of poll that begins a turn.
  struct Cycle {
    ShowTime cost = 0;        // the show time of one turn
    bool readsClock = false;  // a turn reads the clock, and `reading` is what it read
    bool pollsKeys = false;
    float reading = 0;
  };
  // A cycle of no length when the show is not (yet) seen to wait. `clockCost` and `keyCost` are
  // the show time each kind of poll costs.
  Cycle Spinning(Kind next, ShowTime clockCost, ShowTime keyCost) const {
    for (int period = 1; period <= kKept / 2; ++period) {
      if (count_ < 2 * period) break;
      const Poll* lastTurn = &polls_[count_ - period];
      const Poll* turnBefore = &polls_[count_ - 2 * period];
      if (lastTurn[0].kind != next) continue;
      bool alike = true;
      for (int i = 0; i < period; ++i)
        alike = alike && lastTurn[i].kind == turnBefore[i].kind &&
                lastTurn[i].answer == turnBefore[i].answer;
      if (!alike) continue;
      Cycle cycle;
      for (int i = 0; i < period; ++i) {
        if (lastTurn[i].kind == Kind::ClockRead) {
          // Two readings in one turn that differ: the clock ticked within it.
          if (cycle.readsClock && cycle.reading != lastTurn[i].answer) return {};
          cycle.cost += clockCost;
          cycle.readsClock = true;
          cycle.reading = lastTurn[i].answer;
        } else {
          cycle.cost += keyCost;
          cycle.pollsKeys = true;
        }
      }
      return cycle;
    }
    return {};
  }

 private:
  struct Poll {
    Kind kind = Kind::ClockRead;
    float answer = 0;
  };
  // Two turns of a cycle of up to two polls.
  static constexpr int kKept = 4;
  std::array<Poll, kKept> polls_{};
  int count_ = 0;
};

}  // namespace screen
