// The machine's raster primitives against OpenCV's nearest equivalent calls, both drawing into a
// 640x480 image of one byte per pixel with the same coordinates and colour. Fills restore their
// image by memcpy with the timer paused, so every iteration fills the same picture; before the
// timing both sides fill once and must leave the same pixels.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <vector>

#include "bench/cases.hpp"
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

template <class Ours, class Theirs>
void AddPair(Table& table, const std::string& label, const std::string& key, Ours ours,
             Theirs theirs, Goal goal) {
  const std::string mine = "primitive/" + key + "/ours", peer = "primitive/" + key + "/opencv";
  table.Register(mine, [ours](benchmark::State& s) { TimeDrawing(s, ours); });
  table.Register(peer, [theirs](benchmark::State& s) { TimeDrawing(s, theirs); });
  table.Add({.group = "Primitives against OpenCV",
             .label = label,
             .caseName = mine,
             .peerName = peer,
             .peerLabel = "OpenCV",
             .goal = std::move(goal)});
}

void AddFill(Table& table, const std::string& label, const std::string& key,
             const std::shared_ptr<const FillCase>& c, const std::string& peerLabel, Goal goal) {
  CheckSameFill(key.c_str(), *c);
  const std::string mine = "primitive/" + key + "/ours", peer = "primitive/" + key + "/opencv";
  table.Register(mine, [c](benchmark::State& s) { TimeFill(s, *c, false); });
  table.Register(peer, [c](benchmark::State& s) { TimeFill(s, *c, true); });
  table.Add({.group = "Primitives against OpenCV",
             .label = label,
             .caseName = mine,
             .peerName = peer,
             .batch = static_cast<int>(c->seeds.size()),
             .peerLabel = peerLabel,
             .goal = std::move(goal)});
}

}  // namespace

void AddPrimitiveCases(Table& table) {
  const cv::Scalar colour(kColour);
  AddPair(
      table, "circle outline r = 10", "circle",
      [](Canvas& c) { raster::Ellipse(*c.fb, 320, 240, 10, kColour, 1.0, std::nullopt); },
      [colour](Canvas& c) {
        cv::circle(c.mat, {320, 240}, 10, colour, 1, cv::LINE_8);
      },
      AtLeast(3, ">= 3x"));
  AddPair(
      table, "ellipse outline 120 x 40", "ellipse",
      [](Canvas& c) { raster::Ellipse(*c.fb, 320, 240, 60, kColour, 1.0 / 3, std::nullopt); },
      [colour](Canvas& c) {
        cv::ellipse(c.mat, {320, 240}, {60, 20}, 0, 0, 360, colour, 1, cv::LINE_8);
      },
      AtLeast(3, ">= 3x"));
  AddPair(
      table, "line of 100 pixels", "line",
      [](Canvas& c) { raster::Line(*c.fb, 270, 200, 369, 237, kColour); },
      [colour](Canvas& c) {
        cv::line(c.mat, {270, 200}, {369, 237}, colour, 1, cv::LINE_8);
      },
      AtLeast(3, ">= 3x"));
  AddPair(
      table, "filled box 10 x 10", "box10",
      [](Canvas& c) { raster::FilledBox(*c.fb, 315, 235, 324, 244, kColour); },
      [colour](Canvas& c) {
        cv::rectangle(c.mat, {315, 235}, {324, 244}, colour, cv::FILLED);
      },
      AtLeast(1, ">= 1x"));
  AddPair(
      table, "filled box 300 x 200", "box300",
      [](Canvas& c) { raster::FilledBox(*c.fb, 170, 140, 469, 339, kColour); },
      [colour](Canvas& c) {
        cv::rectangle(c.mat, {170, 140}, {469, 339}, colour, cv::FILLED);
      },
      AtLeast(1, ">= 1x"));
  AddFill(table, "fill: saucer hull 25 x 9 (per fill, 400 per iteration)", "fill-hull",
          std::make_shared<FillCase>(Hulls()), "OpenCV floodFill", AtLeast(5, ">= 5x"));
  AddFill(table, "fill: ellipse 200 x 100", "fill-ellipse",
          std::make_shared<FillCase>(BigEllipse()), "OpenCV floodFill", AtLeast(1, ">= 1x"));
  AddFill(table, "fill: full screen, scattered obstacles", "fill-screen",
          std::make_shared<FillCase>(ScatteredScreen()), "OpenCV floodFill", AtLeast(1, ">= 1x"));
}

}  // namespace bench
