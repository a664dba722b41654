// Writes the speaker's sound as a WAV file: 48 kHz, 16-bit, mono PCM, rendered by the shared
// tone synthesiser from the tones the show queued. Sample n of the file is show time
// window.from + n / 48000 s (to the sample, as sound::SampleAt rounds), and the file ends with the
// window. The sound is rendered from show time 0 and the part before the window dropped, so a
// window's samples equal the same stretch of a whole-show recording. Samples are rendered as
// show time passes (a tone never starts before the moment it is queued) and streamed to the file;
// the header's sizes are filled in at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/common/output_target.hpp"
#include "host/headless/recorder.hpp"
#include "host/headless/recording_window.hpp"
#include "host/sound/tone_synth.hpp"

namespace headless {

class WavWriter : public Recorder {
 public:
  explicit WavWriter(RecordingWindow window) : window_(window) {}
  ~WavWriter() override;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates the file; false with `reason` when it cannot be written.
  bool Open(const std::string& path, std::string& reason) {
    return Open(hostcommon::OutputTarget(path), reason);
  }
  // Writes to the output's write path (a temporary, say), naming it by its name in faults.
  bool Open(const hostcommon::OutputTarget& output, std::string& reason);

  void OnPresent(const screen::Frame& frame) override;
  void OnTone(const screen::ToneEvent& tone) override;
  void OnPalette(int attribute, screen::PaletteColor colour, screen::ShowTime t) override;
  void OnKey(const screen::KeyText& key, screen::ShowTime t) override;
  // Renders up to the window's end and completes the file.
  void OnEnd(screen::ShowTime t) override;

  // The first fault while writing: "path: reason"; empty when all went well.
  const std::string& error() const { return error_; }
  std::int64_t samplesWritten() const { return written_; }
  std::int64_t tonesReceived() const { return tones_; }

 private:
  // How far the sound can be rendered once show time t is reached: tones queued later start
  // later, and nothing is rendered past --until.
  screen::ShowTime Passed(screen::ShowTime t) const;
  // Renders the samples before `sample`, writing those inside the window.
  void RenderTo(std::int64_t sample);
  // False on a fault, with errno saying why.
  bool WriteHeader(std::uint32_t dataBytes);
  void Fail(const std::string& reason);

  RecordingWindow window_;
  std::string path_;
  std::FILE* file_ = nullptr;
  std::string error_;
  sound::ToneSynth synth_;
  std::int64_t rendered_ = 0;  // samples rendered so far, from show time 0
  std::int64_t written_ = 0;   // samples in the file
  std::int64_t tones_ = 0;
  std::vector<float> chunk_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace headless
