// The FIFO's reader thread: poll, read, note the time.
#include "tests/host/sdl/sound_tap.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace desktoptest {

// Counts the process's threads by name prefix in /proc. With the error code, a process that is
// gone gives an empty listing and so 0, not an exception.
int AudioThreads(pid_t pid) {
  int count = 0;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    // A thread that ended after it was listed has no readable name and is not counted.
    if (std::getline(comm, name) && name.rfind("SDLAudio", 0) == 0) ++count;
  }
  return count;
}

// If the FIFO cannot be made, for example because the path exists, no reader starts and Samples()
// stays empty.
SoundTap::SoundTap(std::string path) : path_(std::move(path)) {
  if (mkfifo(path_.c_str(), 0600) != 0) return;
  // Opened for reading and writing, so that opening it never blocks and each time the writer
  // closes it the reader does not see an end.
  fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd_ >= 0) reader_ = std::thread([this] { Read(); });
}

SoundTap::~SoundTap() {
  // The thread must be joined before its descriptor is closed; the 20 ms poll timeout lets it
  // notice the flag soon.
  reading_ = false;
  if (reader_.joinable()) reader_.join();
  if (fd_ >= 0) close(fd_);
  unlink(path_.c_str());
}

void SoundTap::Read() {
  char buffer[65536];
  while (reading_) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    // Taken before the lock, so that waiting for a caller of Samples() does not make the arrival
    // look later.
    const Clock::time_point now = Clock::now();
    if (n <= 0) continue;
    const std::lock_guard lock(mutex_);
    // The size before the insert is the offset of this piece's first byte.
    pieces_.push_back({now, bytes_.size()});
    bytes_.insert(bytes_.end(), buffer, buffer + n);
  }
}

std::vector<float> SoundTap::Samples() const {
  const std::lock_guard lock(mutex_);
  // A sample still partly received is left out: 10 bytes give 2 samples.
  std::vector<float> samples(bytes_.size() / sizeof(float));
  std::memcpy(samples.data(), bytes_.data(), samples.size() * sizeof(float));
  return samples;
}

// Counts on from the arrival of the last piece that starts at or before the sample. With pieces at
// bytes 0 and 4096, sample 1500 is byte 6000, 476 samples into the second, so about 9.9 ms after
// it arrived.
SoundTap::Clock::time_point SoundTap::PlayedAt(std::size_t i) const {
  const std::lock_guard lock(mutex_);
  const std::size_t byte = i * sizeof(float);
  const auto piece =
      std::upper_bound(pieces_.begin(), pieces_.end(), byte,
                       [](std::size_t b, const Piece& p) { return b < p.firstByte; });
  // The first piece starts at byte 0, so this happens only when nothing has arrived.
  if (piece == pieces_.begin()) return Clock::time_point{};
  const Piece& p = *(piece - 1);
  const auto offset = static_cast<double>(byte - p.firstByte) / sizeof(float) / 48000.0;
  return p.arrived +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(offset));
}

}  // namespace desktoptest
