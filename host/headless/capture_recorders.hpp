// The recorders of one capture run: one for each output its options ask for (shots, trace, GIF,
// WAV, video, subtitles), each writing to its file's temporary among the run's output files, and
// a progress meter when standard error is a terminal.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/safe_output.hpp"
#include "host/headless/capture_options.hpp"
#include "host/headless/gif_writer.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/progress_meter.hpp"
#include "host/headless/shot_writer.hpp"
#include "host/headless/subtitle_writer.hpp"
#include "host/headless/trace_writer.hpp"
#include "host/headless/video_writer.hpp"
#include "host/headless/wav_writer.hpp"
#include "screen/machine.hpp"

namespace headless {

class CaptureRecorders {
 public:
  // Adds every output `options` asks for to `files`, in the order given, a video with the helper
  // files it is made from. Both must outlive the recorders.
  CaptureRecorders(const CaptureOptions& options, hostcommon::OutputFiles& files);
  ~CaptureRecorders();
  CaptureRecorders(const CaptureRecorders&) = delete;
  CaptureRecorders& operator=(const CaptureRecorders&) = delete;

  // Finds the programs the outputs need (ffmpeg for a video) among the folders of `path` (as
  // PATH lists them); the fault to tell when one is missing.
  std::optional<std::string> FindPrograms(const std::string& path);

  // Opens a recorder for each output on its temporary and adds it to `host`; with a progress
  // meter, whose total is the end of the same run without recorders (`show` on a machine with
  // `machine`). False with `fault` ("path: reason") when a file cannot be opened.
  bool Start(HeadlessHost& host, const screen::Machine::Options& machine,
             const std::function<void()>& show, std::string& fault);

  // Every output that could not be written, each "path: reason", in the order of the recorders;
  // empty when all were. Closes the trace.
  std::vector<std::string> Finish();

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  // Where each output sits in the run's output files.
  struct OutputIndex {
    std::vector<std::size_t> shots;
    std::vector<std::size_t> subtitles;  // one per caption language
    std::optional<std::size_t> trace, gif, wav, video;
  };

  // The GIF's global colour table, chosen from the same run without recorders (`show` on a
  // machine with `machine`), so that the GIF can be written as it is encoded. A stop signal ends
  // it as it does the run.
  GifColours GifColoursOf(const screen::Machine::Options& machine,
                          const std::function<void()>& show) const;
  bool StartTrace(HeadlessHost& host, std::string& fault);
  bool StartVideo(std::string& fault);
  void StartSubtitles(HeadlessHost& host);

  const CaptureOptions& options_;
  hostcommon::OutputFiles& files_;
  OutputIndex at_;
  std::optional<std::string> ffmpeg_;  // for a video
  std::unique_ptr<std::FILE, FileCloser> trace_;
  std::unique_ptr<ShotWriter> shots_;
  std::unique_ptr<TraceWriter> traceWriter_;
  std::unique_ptr<GifWriter> gif_;
  std::unique_ptr<WavWriter> wav_;
  std::unique_ptr<VideoWriter> video_;
  std::unique_ptr<SubtitleWriter> subtitles_;
  std::unique_ptr<ProgressMeter> progress_;
};

}  // namespace headless
