/*
 * Plays one script through a headless host and boils the result down to a ShowOutcome. The script
 * is parsed first, then the trace, sound and frame recorders are set up and joined by the caller's
 * own, and one run feeds them all. After the run the trace in memory and the temporary WAV file
 * are read back and digested. A fault found on the way gives nullopt with the reason in `error`.
 */
#include "tests/golden/replay_run.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/common/key_script.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "host/headless/trace_writer.hpp"
#include "host/headless/wav_writer.hpp"
#include "screen/clock.hpp"
#include "show/run_show.hpp"
#include "tests/support/recording.hpp"

namespace golden {
namespace {

constexpr std::size_t kWavHeaderBytes = 44;

// The count of presented frames and a digest of their numbers, times, attributes and palettes.
class FrameDigest : public headless::Recorder {
 public:
  // Three values of 64 bits make a block without padding, so the digest sees no stray bytes. Each
  // frame continues the digest of the one before, so the order of frames counts as well.
  void OnPresent(const screen::Frame& frame) override {
    const std::uint64_t fields[] = {static_cast<std::uint64_t>(frame.number),
                                    static_cast<std::uint64_t>(frame.time),
                                    testing_support::FrameHash(frame.pixels, frame.palette)};
    digest = Fnv1a(fields, sizeof fields, digest);
    ++count;
  }
  void OnAct(std::string_view name, screen::ShowTime t) override {
    acts.push_back({std::string(name), t});
  }

  std::int64_t count = 0;
  // Hashing nothing gives the starting value, which stays if no frame comes.
  std::uint64_t digest = Fnv1a(nullptr, 0);
  std::vector<ActStart> acts;
};

// A temporary file's name, unique on this machine; removed when this goes.
class TemporaryFile {
 public:
  TemporaryFile() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern =
        std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/drelvanomira-golden-XXXXXX";
    // mkstemp fills in the X's in place and creates the file, which holds the name after the
    // descriptor is closed. On failure path_ stays empty, which RunScript checks.
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) {
      close(fd);
      path_ = pattern;
    }
  }
  ~TemporaryFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  // A copy would remove the same file a second time.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A last line without a newline is not counted.
std::int64_t CountLines(const std::string& text) {
  std::int64_t n = 0;
  for (const char c : text) n += c == '\n';
  return n;
}

}  // namespace

std::optional<ShowOutcome> RunScript(const ShowScript& script,
                                     const std::vector<headless::Recorder*>& recorders,
                                     std::string& error) {
  auto keys = hostcommon::ParseKeyScript(script.keys, error);
  if (!keys) return std::nullopt;
  screen::Machine::Options options;
  if (!screen::ParseTimeOfDay(script.clock.c_str(), options.clockStart)) {
    error = "the clock \"" + script.clock + "\" is not HH:MM:SS or HH:MM:SS.hh";
    return std::nullopt;
  }
  if (script.seed) options.seed = static_cast<decltype(options.seed)::value_type>(*script.seed);

  // Declared before the WAV writer so that it is destroyed after it, and the file outlives the
  // writer.
  TemporaryFile wavFile;
  if (wavFile.path().empty()) {
    error = "no temporary file for the sound";
    return std::nullopt;
  }
  headless::WavWriter wav{headless::RecordingWindow{}};
  std::string reason;
  if (!wav.Open(wavFile.path(), reason)) {
    error = wavFile.path() + ": " + reason;
    return std::nullopt;
  }
  char* traceText = nullptr;
  std::size_t traceSize = 0;
  std::FILE* traceFile = open_memstream(&traceText, &traceSize);
  if (traceFile == nullptr) {
    error = "no memory for the trace";
    return std::nullopt;
  }
  headless::TraceWriter trace(traceFile);
  FrameDigest frames;

  headless::HeadlessHost host(*keys);
  host.AddRecorder(trace);
  host.AddRecorder(wav);
  host.AddRecorder(frames);
  for (headless::Recorder* r : recorders) host.AddRecorder(*r);
  const headless::RunResult result = headless::RunHeadless(host, options, show::RunShow);

  ShowOutcome outcome;
  // The text and size from open_memstream are valid only after a flush or close, so the close has
  // to come before the copy.
  std::fclose(traceFile);
  outcome.trace.assign(traceText, traceSize);
  std::free(traceText);  // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer
  if (!wav.error().empty()) {
    error = wav.error();
    return std::nullopt;
  }

  std::ifstream in(wavFile.path(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < kWavHeaderBytes) {
    error = wavFile.path() + ": the sound was not written";
    return std::nullopt;
  }
  const char* samples = bytes.data() + kWavHeaderBytes;
  const std::size_t sampleBytes = bytes.size() - kWavHeaderBytes;
  // A sample is 2 bytes, so a piece is 9600 bytes; 24000 bytes give pieces of 9600, 9600 and 4800.
  // Each piece's digest starts afresh, so a difference in one does not spread to later ones.
  for (std::size_t at = 0; at < sampleBytes; at += 2 * kSoundPiece)
    outcome.soundPieces.push_back(
        Fnv1a(samples + at, std::min<std::size_t>(2 * kSoundPiece, sampleBytes - at)));

  ShowSummary& s = outcome.summary;
  s.ending = result.ending == headless::Ending::ShowEnded ? "show ended" : "limit reached";
  s.end = result.endTime;
  s.acts = frames.acts;
  s.frames = frames.count;
  s.framesDigest = frames.digest;
  s.traceLines = CountLines(outcome.trace);
  s.traceDigest = Fnv1a(outcome.trace.data(), outcome.trace.size());
  s.soundSamples = static_cast<std::int64_t>(sampleBytes / 2);
  s.soundDigest = Fnv1a(samples, sampleBytes);
  return outcome;
}

}  // namespace golden
