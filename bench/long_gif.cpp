// drelvanomira-long-gif SECONDS FILE.gif: records the show with no keys typed (it waits on its
// opening) as a GIF of SECONDS of show time, longer than the capture tool's 900 s limit allows,
// the way the capture tool records one (the colour survey first, then the GIF written as it is
// encoded). For measuring the recorder's peak memory over recordings of any length.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/headless/gif_colour_survey.hpp"
#include "host/headless/gif_writer.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "show/run_show.hpp"

int main(int argc, char** argv) {
  char* end = nullptr;
  const double seconds = argc == 3 ? std::strtod(argv[1], &end) : 0;
  if (argc != 3 || end == argv[1] || *end != '\0' || !(seconds > 0 && seconds <= 86400)) {
    std::fprintf(stderr, "usage: drelvanomira-long-gif SECONDS FILE.gif (SECONDS up to 86400)\n");
    return 2;
  }
  const screen::ShowTime limit = screen::FromSeconds(seconds);
  const headless::RecordingWindow window;
  headless::GifColourSurvey survey(window);
  {
    headless::HeadlessHost bare({}, std::nullopt, limit);
    bare.AddRecorder(survey);
    headless::RunHeadless(bare, {}, show::RunShow);
  }
  headless::HeadlessHost host({}, std::nullopt, limit);
  headless::GifWriter gif(window, 2, survey.Colours());
  std::string reason;
  if (!gif.Open(argv[2], reason)) {
    std::fprintf(stderr, "drelvanomira-long-gif: cannot write %s: %s\n", argv[2], reason.c_str());
    return 1;
  }
  host.AddRecorder(gif);
  headless::RunHeadless(host, {}, show::RunShow);
  if (!gif.error().empty()) {
    std::fprintf(stderr, "drelvanomira-long-gif: cannot write %s\n", gif.error().c_str());
    return 1;
  }
  return 0;
}
