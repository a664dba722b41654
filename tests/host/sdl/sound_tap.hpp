// SDL's disk audio driver writing into a FIFO that the test reads as the sound comes: every
// sample, and the steady-clock time each piece arrived. The driver writes one device buffer per
// buffer's length of wall time, so a piece arrives when it is played; and it opens its file
// afresh each time the device is opened, which a FIFO survives (a plain file would keep only the
// last opening's sound).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace desktoptest {

// How many threads process `pid` runs audio devices on (SDL names them "SDLAudio..."): none
// while no device is open.
int AudioThreads(pid_t pid);

class SoundTap {
 public:
  using Clock = std::chrono::steady_clock;

  // Makes the FIFO at `path` and starts reading it; ok() is false when it could not.
  explicit SoundTap(std::string path);
  ~SoundTap();
  SoundTap(const SoundTap&) = delete;
  SoundTap& operator=(const SoundTap&) = delete;

  bool ok() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // The samples read so far (48 kHz mono 32-bit floats).
  std::vector<float> Samples() const;
  // When sample `i` was played: its piece's arrival, plus its place in the piece.
  Clock::time_point PlayedAt(std::size_t i) const;

 private:
  struct Piece {
    Clock::time_point arrived;
    std::size_t firstByte;
  };
  void Read();

  std::string path_;
  int fd_ = -1;
  std::atomic<bool> reading_{true};
  mutable std::mutex mutex_;
  std::vector<char> bytes_;
  std::vector<Piece> pieces_;
  std::thread reader_;
};

}  // namespace desktoptest
