// The subtitle files, written at the end of the run.
#include "host/headless/subtitle_writer.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/headless/webvtt.hpp"

namespace headless {

std::vector<std::string> SubtitlePaths(const std::string& vtt) {
  constexpr std::string_view kVtt = ".vtt";
  // A name without the suffix is kept whole: "talk" gives "talk.lt.vtt", just as "talk.vtt" does.
  const std::string stem = vtt.size() >= kVtt.size() && vtt.ends_with(kVtt)
                               ? vtt.substr(0, vtt.size() - kVtt.size())
                               : vtt;
  std::vector<std::string> paths;
  paths.reserve(hostcommon::kCaptionLanguages.size());
  for (const hostcommon::CaptionLanguage& language : hostcommon::kCaptionLanguages)
    paths.push_back(stem + "." + std::string(language.bcp47) + std::string(kVtt));
  return paths;
}

SubtitleWriter::SubtitleWriter(RecordingWindow window, std::vector<SubtitleFile> files)
    : window_(window), files_(std::move(files)) {}

void SubtitleWriter::OnEnd(screen::ShowTime t) {
  cues_.OnEnd(t);
  for (const SubtitleFile& file : files_) {
    std::vector<Caption> captions =
        Captions(cues_.cues(), file.language, window_.from, window_.EndOf(t));
    if (file.oneAtATime) captions = OneAtATime(captions);
    const std::string text = WebVtt(captions);
    // Cleared so that a failure that sets no errno is reported as EIO below, not as an error left
    // by an earlier call.
    errno = 0;
    std::FILE* out = std::fopen(file.output.writePath().c_str(), "we");
    // The flush brings out write errors of buffered text while errno still tells the cause.
    bool written = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size() &&
                   std::fflush(out) == 0;
    // Taken before fclose, which may change errno; a failed close counts only when everything
    // before it succeeded, so the earlier cause is kept.
    int fault = errno;
    if (out != nullptr && std::fclose(out) != 0 && written) {
      written = false;
      fault = errno;
    }
    // A fault in one file does not keep the loop from writing the rest.
    if (!written && error_.empty())
      error_ = file.output.name() + ": " + std::strerror(fault != 0 ? fault : EIO);
  }
}

}  // namespace headless
