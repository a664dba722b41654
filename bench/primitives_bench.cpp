// The machine's raster primitives against OpenCV's nearest equivalent calls, both drawing into a
// 640x480 image of one byte per pixel with the same coordinates and colour; each is timed at the
// raster level and through the machine (as the show calls it: real coordinates rounded, show
// time charged), and against its physical limit: plain stores of exactly the pixels it writes.
// Where OpenCV has more than one call for the work, each is timed and the fastest is the peer.
// Outlines report how many pixels both sides draw and have in common: OpenCV's ellipses are
// polygons through points of the exact curve, ours the midpoint walk. Fills restore their image
// by memcpy with the timer paused, so every iteration fills the same picture; before the timing
// both sides fill once and must leave the same pixels.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/cases.hpp"
#include "screen/host.hpp"
#include "screen/machine.hpp"
#include "screen/raster.hpp"

namespace bench {
namespace {

using screen::Framebuffer;
using screen::kHeight;
using screen::kWidth;
namespace raster = screen::raster;

constexpr int kColour = 15;
constexpr int kHullColour = 12;

// Our framebuffer and an OpenCV image, starting equal.
struct Canvas {
  std::unique_ptr<Framebuffer> fb = std::make_unique<Framebuffer>();
  cv::Mat mat = cv::Mat(kHeight, kWidth, CV_8UC1, cv::Scalar(0));
  void CopyToMat() { std::memcpy(mat.data, fb->data(), fb->size()); }
};

// A host that takes every frame and never stops the show.
class QuietHost : public screen::Host {
 public:
  bool Advance(screen::ShowTime, screen::Keyboard&) override { return true; }
  void Present(const screen::Frame&) override {}
};

// A machine over a quiet host, for the show's own calls.
struct MachineCanvas {
  QuietHost host;
  std::unique_ptr<screen::Machine> machine = std::make_unique<screen::Machine>(host);
};

template <class Draw>
void TimeMachine(benchmark::State& state, Draw draw) {
  MachineCanvas canvas;
  for (auto _ : state) {
    draw(*canvas.machine);
    benchmark::ClobberMemory();
  }
}

// The offsets of the pixels a drawing sets on a blank screen (ours draws into the framebuffer,
// OpenCV into the image).
template <class Draw>
std::vector<std::uint32_t> PixelsOf(Draw draw) {
  Canvas canvas;
  canvas.fb->fill(0);
  draw(canvas);
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t i = 0; i < canvas.fb->size(); ++i)
    if ((*canvas.fb)[i] != 0 || canvas.mat.data[i] != 0) offsets.push_back(i);
  return offsets;
}

// The physical limit of an outline: one byte store per pixel, at offsets read from a table.
void TimeStores(benchmark::State& state, const std::vector<std::uint32_t>& offsets) {
  Canvas canvas;
  for (auto _ : state) {
    std::uint8_t* data = canvas.fb->data();
    for (const std::uint32_t at : offsets) data[at] = kColour;
    benchmark::ClobberMemory();
  }
}

// The physical limit of a filled box: memset of its rows, the width a constant.
template <int kBoxWidth, int kBoxHeight>
void TimeRows(benchmark::State& state, int left, int top) {
  Canvas canvas;
  for (auto _ : state) {
    std::uint8_t* at = canvas.fb->data() + std::ptrdiff_t{top} * kWidth + left;
    for (int y = 0; y < kBoxHeight; ++y, at += kWidth) std::memset(at, kColour, kBoxWidth);
    benchmark::ClobberMemory();
  }
}

template <class Draw>
void TimeDrawing(benchmark::State& state, Draw draw) {
  Canvas canvas;
  for (auto _ : state) {
    draw(canvas);
    benchmark::ClobberMemory();
  }
}

// A picture to fill and the seeds to fill it from, one fill per seed per iteration.
struct FillCase {
  std::unique_ptr<Framebuffer> picture = std::make_unique<Framebuffer>();
  std::vector<cv::Point> seeds;
};

// 20 x 20 saucer hulls (radius 12, aspect 0.3: 25 x 9 pixels) in a grid over the screen.
FillCase Hulls() {
  FillCase c;
  c.picture->fill(0);
  for (int row = 0; row < 20; ++row) {
    for (int column = 0; column < 20; ++column) {
      const cv::Point centre(16 + 32 * column, 12 + 24 * row);
      raster::Ellipse(*c.picture, centre.x, centre.y, 12, kHullColour, 0.3, std::nullopt);
      c.seeds.push_back(centre);
    }
  }
  return c;
}

// One ellipse outline of 201 x 101 pixels (radius 100, aspect 0.5).
FillCase BigEllipse() {
  FillCase c;
  c.picture->fill(0);
  raster::Ellipse(*c.picture, 320, 240, 100, kHullColour, 0.5, std::nullopt);
  c.seeds.push_back({320, 240});
  return c;
}

// The whole screen with about one pixel in 32 an obstacle, scattered by a fixed generator.
FillCase ScatteredScreen() {
  FillCase c;
  std::uint32_t state = 12345;
  for (auto& pixel : *c.picture) {
    state = state * 1664525u + 1013904223u;
    pixel = (state >> 27) == 0 ? kHullColour : 0;
  }
  (*c.picture)[240 * kWidth + 320] = 0;
  c.seeds.push_back({320, 240});
  return c;
}

void FillOurs(Framebuffer& fb, const FillCase& c) {
  for (const cv::Point& seed : c.seeds) raster::Fill(fb, seed.x, seed.y, kHullColour, kHullColour);
}

void FillOpenCv(cv::Mat& mat, const FillCase& c) {
  for (const cv::Point& seed : c.seeds) {
    cv::floodFill(mat, seed, cv::Scalar(kHullColour), nullptr, cv::Scalar(0), cv::Scalar(0), 4);
  }
}

// Both sides fill once and must agree; a disagreement stops the benchmark run.
void CheckSameFill(const char* name, const FillCase& c) {
  Canvas canvas;
  *canvas.fb = *c.picture;
  canvas.CopyToMat();
  FillOurs(*canvas.fb, c);
  FillOpenCv(canvas.mat, c);
  if (std::memcmp(canvas.mat.data, canvas.fb->data(), canvas.fb->size()) != 0 ||
      *canvas.fb == *c.picture) {
    std::fprintf(stderr, "drelvanomira-bench: the fills of %s differ\n", name);
    std::exit(1);
  }
}

// The runs of pixels a fill paints, as (offset, length): its physical limit is a memset of each.
std::vector<std::pair<std::uint32_t, std::uint32_t>> PaintedRuns(const FillCase& c) {
  auto fb = std::make_unique<Framebuffer>(*c.picture);
  FillOurs(*fb, c);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
  for (std::uint32_t i = 0; i < fb->size(); ++i) {
    if ((*fb)[i] == (*c.picture)[i]) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == i && i % kWidth != 0)
      ++runs.back().second;
    else
      runs.emplace_back(i, 1);
  }
  return runs;
}

void TimeRuns(benchmark::State& state,
              const std::vector<std::pair<std::uint32_t, std::uint32_t>>& runs) {
  Canvas canvas;
  for (auto _ : state) {
    std::uint8_t* data = canvas.fb->data();
    for (const auto& [at, length] : runs) std::memset(data + at, kHullColour, length);
    benchmark::ClobberMemory();
  }
}

void TimeMachineFill(benchmark::State& state, const FillCase& c) {
  MachineCanvas canvas;
  screen::Framebuffer& fb = canvas.machine->pixels();
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(fb.data(), c.picture->data(), fb.size());
    state.ResumeTiming();
    for (const cv::Point& seed : c.seeds)
      canvas.machine->Fill(static_cast<float>(seed.x), static_cast<float>(seed.y), kHullColour,
                           kHullColour);
    benchmark::ClobberMemory();
  }
}

void TimeFill(benchmark::State& state, const FillCase& c, bool opencv) {
  Canvas canvas;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(canvas.fb->data(), c.picture->data(), canvas.fb->size());
    std::memcpy(canvas.mat.data, c.picture->data(), canvas.fb->size());
    state.ResumeTiming();
    if (opencv) {
      FillOpenCv(canvas.mat, c);
    } else {
      FillOurs(*canvas.fb, c);
    }
    benchmark::ClobberMemory();
  }
}

// How many pixels two drawings have in common, and each one's count.
std::string CommonPixels(const std::vector<std::uint32_t>& ours,
                         const std::vector<std::uint32_t>& theirs) {
  std::vector<std::uint32_t> common;
  std::set_intersection(ours.begin(), ours.end(), theirs.begin(), theirs.end(),
                        std::back_inserter(common));
  char text[96];
  std::snprintf(text, sizeof text, "ours %zu px, OpenCV %zu px, %zu in common", ours.size(),
                theirs.size(), common.size());
  return text;
}

// A drawing through OpenCV, and what the table calls it.
struct OpenCvCall {
  std::string key;
  std::string label;
  std::function<void(Canvas&)> draw;
};

// A primitive: ours at the raster level, through the machine, OpenCV's calls for the same work
// (the fastest is the peer) and the limit of the pixels it writes. `limit` times the limit.
template <class Ours, class ThroughMachine>
void AddPrimitive(Table& table, const std::string& label, const std::string& key, Ours ours,
                  ThroughMachine throughMachine, std::vector<OpenCvCall> theirs,
                  std::function<void(benchmark::State&)> limit, const std::string& limitLabel,
                  const Goal& goal, const std::string& note) {
  const std::string prefix = "primitive/" + key;
  const std::string mine = prefix + "/ours", viaMachine = prefix + "/machine";
  // No limit when none is given: a case may be faster than the only store loop at hand.
  const std::string limitName = limit ? prefix + "/limit" : std::string();
  table.Register(mine, [ours](benchmark::State& s) { TimeDrawing(s, ours); });
  table.Register(viaMachine,
                 [throughMachine](benchmark::State& s) { TimeMachine(s, throughMachine); });
  if (limit) table.Register(limitName, std::move(limit));
  Row row{.group = "Primitives against OpenCV",
          .label = label,
          .caseName = mine,
          .peerLabel = theirs.front().label,
          .limitName = limitName,
          .limitLabel = limitLabel,
          .goal = goal,
          .note = note};
  for (std::size_t i = 0; i < theirs.size(); ++i) {
    const std::string name = prefix + "/opencv-" + theirs[i].key;
    auto draw = theirs[i].draw;
    table.Register(name, [draw](benchmark::State& s) { TimeDrawing(s, draw); });
    if (i == 0) {
      row.peerName = name;
    } else {
      row.otherPeerNames.push_back(name);
      row.otherPeerLabels.push_back(theirs[i].label);
    }
  }
  Row machineRow = row;
  machineRow.label = label + ", through Machine::";
  machineRow.caseName = viaMachine;
  machineRow.note.clear();
  table.Add(std::move(row));
  table.Add(std::move(machineRow));
}

// An outline (a line or an ellipse): its limit is one store per pixel it draws, and the note
// says how many pixels it shares with the first OpenCV call's drawing.
template <class Ours, class ThroughMachine>
void AddOutline(Table& table, const std::string& label, const std::string& key, Ours ours,
                ThroughMachine throughMachine, std::vector<OpenCvCall> theirs, const Goal& goal,
                const std::string& extraNote = {}) {
  auto pixels = std::make_shared<const std::vector<std::uint32_t>>(PixelsOf(ours));
  const std::string note = CommonPixels(*pixels, PixelsOf(theirs.front().draw)) +
                           (extraNote.empty() ? std::string() : "; " + extraNote);
  char limitLabel[64];
  std::snprintf(limitLabel, sizeof limitLabel, "%zu byte stores from a table", pixels->size());
  AddPrimitive(
      table, label, key, ours, throughMachine, std::move(theirs),
      [pixels](benchmark::State& s) { TimeStores(s, *pixels); }, limitLabel, goal, note);
}

void AddFill(Table& table, const std::string& label, const std::string& key,
             const std::shared_ptr<const FillCase>& c, const Goal& goal) {
  CheckSameFill(key.c_str(), *c);
  const std::string prefix = "primitive/" + key;
  const std::string mine = prefix + "/ours", peer = prefix + "/opencv";
  const std::string viaMachine = prefix + "/machine", limit = prefix + "/limit";
  auto runs =
      std::make_shared<const std::vector<std::pair<std::uint32_t, std::uint32_t>>>(PaintedRuns(*c));
  std::size_t painted = 0;
  for (const auto& run : *runs) painted += run.second;
  table.Register(mine, [c](benchmark::State& s) { TimeFill(s, *c, false); });
  table.Register(peer, [c](benchmark::State& s) { TimeFill(s, *c, true); });
  table.Register(viaMachine, [c](benchmark::State& s) { TimeMachineFill(s, *c); });
  table.Register(limit, [runs](benchmark::State& s) { TimeRuns(s, *runs); });
  char limitLabel[96];
  std::snprintf(limitLabel, sizeof limitLabel, "memset of its %zu runs (%zu px)", runs->size(),
                painted);
  Row row{.group = "Primitives against OpenCV",
          .label = label,
          .caseName = mine,
          .peerName = peer,
          .batch = static_cast<int>(c->seeds.size()),
          .peerLabel = "OpenCV floodFill",
          .limitName = limit,
          .limitLabel = limitLabel,
          .goal = goal};
  Row machineRow = row;
  machineRow.label = label + ", through Machine::";
  machineRow.caseName = viaMachine;
  table.Add(std::move(row));
  table.Add(std::move(machineRow));
}

}  // namespace

void AddPrimitiveCases(Table& table) {
  const cv::Scalar colour(kColour);
  const auto opencvLine = [colour](int x1, int y1, int x2, int y2) {
    return std::vector<OpenCvCall>{{"line", "OpenCV line", [=](Canvas& c) {
                                      cv::line(c.mat, {x1, y1}, {x2, y2}, colour, 1, cv::LINE_8);
                                    }}};
  };
  AddOutline(
      table, "circle outline r = 10", "circle",
      [](Canvas& c) { raster::Ellipse(*c.fb, 320, 240, 10, kColour, 1.0, std::nullopt); },
      [](screen::Machine& m) { m.Circle(320, 240, 10, kColour); },
      {{"circle", "OpenCV circle",
        [colour](Canvas& c) {
          cv::circle(c.mat, {320, 240}, 10, colour, 1, cv::LINE_8);
        }},
       {"ellipse", "OpenCV ellipse",
        [colour](Canvas& c) {
          cv::ellipse(c.mat, {320, 240}, {10, 10}, 0, 0, 360, colour, 1, cv::LINE_8);
        }}},
      AtLeast(3, ">= 3x"));
  AddOutline(
      table, "ellipse outline 120 x 40", "ellipse",
      [](Canvas& c) { raster::Ellipse(*c.fb, 320, 240, 60, kColour, 1.0 / 3, std::nullopt); },
      [](screen::Machine& m) { m.Ellipse(320, 240, 60, kColour, 1.0f / 3); },
      {{"ellipse", "OpenCV ellipse",
        [colour](Canvas& c) {
          cv::ellipse(c.mat, {320, 240}, {60, 20}, 0, 0, 360, colour, 1, cv::LINE_8);
        }}},
      AtLeast(3, ">= 3x"), "OpenCV draws a polygon of the curve's points");
  // Lines of every kind of slope, each of 100 pixels along its major axis.
  const struct {
    const char* label;
    const char* key;
    int x1, y1, x2, y2;
    double goal;
  } kLines[] = {
      {"line of 100 pixels", "line", 270, 200, 369, 237, 3},
      {"line of 100 pixels, horizontal", "line-horizontal", 270, 200, 369, 200, 1},
      {"line of 100 pixels, vertical", "line-vertical", 300, 150, 300, 249, 1},
      {"line of 100 pixels, diagonal", "line-diagonal", 270, 150, 369, 249, 1},
      {"line of 100 pixels, steep", "line-steep", 300, 150, 337, 249, 1},
      {"line of 100 pixels, shallow, rising", "line-shallow", 270, 240, 369, 231, 1},
  };
  for (const auto& l : kLines) {
    const int x1 = l.x1, y1 = l.y1, x2 = l.x2, y2 = l.y2;
    char goal[32];
    std::snprintf(goal, sizeof goal, ">= %gx", l.goal);
    AddOutline(
        table, l.label, l.key, [=](Canvas& c) { raster::Line(*c.fb, x1, y1, x2, y2, kColour); },
        [=](screen::Machine& m) {
          m.Line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                 static_cast<float>(y2), kColour);
        },
        opencvLine(x1, y1, x2, y2), AtLeast(l.goal, goal));
  }
  const auto box = [&](const std::string& label, const std::string& key, int x1, int y1, int x2,
                       int y2, std::function<void(benchmark::State&)> limit,
                       const std::string& limitLabel, const std::string& note) {
    AddPrimitive(
        table, label, key, [=](Canvas& c) { raster::FilledBox(*c.fb, x1, y1, x2, y2, kColour); },
        [=](screen::Machine& m) {
          m.FilledBox(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                      static_cast<float>(y2), kColour);
        },
        {{"rectangle", "OpenCV rectangle",
          [=](Canvas& c) {
            cv::rectangle(c.mat, {x1, y1}, {x2, y2}, colour, cv::FILLED);
          }},
         {"setto", "OpenCV Mat(roi).setTo",
          [=](Canvas& c) { c.mat(cv::Rect(x1, y1, x2 - x1 + 1, y2 - y1 + 1)).setTo(colour); }}},
        std::move(limit), limitLabel, AtLeast(1, ">= 1x"), note);
  };
  box("filled box 10 x 10", "box10", 315, 235, 324, 244,
      [](benchmark::State& s) { TimeRows<10, 10>(s, 315, 235); }, "memset of 10 rows of 10", {});
  // memset of each row (a library call a row, as a width of 300 is not inlined) is slower than
  // our rows of 16-byte stores, so it is no floor: the row has no limit.
  box("filled box 300 x 200", "box300", 170, 140, 469, 339, {}, {},
      "no limit: memset called for each row is slower than ours");
  AddFill(table, "fill: saucer hull 25 x 9 (per fill, 400 per iteration)", "fill-hull",
          std::make_shared<FillCase>(Hulls()), AtLeast(5, ">= 5x"));
  AddFill(table, "fill: ellipse 200 x 100", "fill-ellipse",
          std::make_shared<FillCase>(BigEllipse()), AtLeast(1, ">= 1x"));
  AddFill(table, "fill: full screen, scattered obstacles", "fill-screen",
          std::make_shared<FillCase>(ScatteredScreen()), AtLeast(1, ">= 1x"));
}

}  // namespace bench
