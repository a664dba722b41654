// The GIF recording, decoded with giflib and played frame by frame: every frame's picture and
// timing against the frames the machine presented in the same run; and decoded by gifsicle too,
// whose copy of it in whole frames must show the same pictures for the same time.
#include "host/headless/gif_writer.hpp"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/gif_colour_survey.hpp"
#include "host/headless/run.hpp"
#include "show/run_show.hpp"
#include "tests/host/headless/gif_reading.hpp"
#include "tests/support/recording.hpp"
#include "tests/support/run_command.hpp"
#include "tests/support/scratch_dir.hpp"

namespace headless {
namespace {

using screen::FromSeconds;
using screen::ShowTime;
using testing_support::RgbImage;

std::int64_t Centis(ShowTime t) {
  return (t + 5'000'000) / 10'000'000;
}

// What a movie shows and for how long: each picture (by its hash) with its centiseconds, a
// picture shown by several frames in a row counted once.
std::vector<std::pair<std::uint64_t, std::int64_t>> Timeline(const testing_support::GifMovie& m) {
  std::vector<std::pair<std::uint64_t, std::int64_t>> shown;
  for (const auto& f : m.frames) {
    const std::uint64_t h = f.look;
    if (!shown.empty() && shown.back().first == h)
      shown.back().second += f.delayCs;
    else
      shown.emplace_back(h, f.delayCs);
  }
  return shown;
}

// Keeps the look (a hash of the RGB picture) of every frame presented from `from` on, and of the
// last one before it.
class PresentedLooks : public Recorder {
 public:
  explicit PresentedLooks(ShowTime from)
      : from_(from), lastBefore_(std::make_unique<screen::Framebuffer>()) {}
  void OnPresent(const screen::Frame& frame) override {
    if (frame.time < from_) {
      *lastBefore_ = frame.pixels;
      lastBeforePalette_ = frame.palette;
    } else {
      looks.push_back({frame.time, testing_support::LookOf(
                                       testing_support::ToRgb(frame.pixels, frame.palette))});
    }
  }
  void OnEnd(ShowTime t) override {
    end = t;
    before = testing_support::LookOf(testing_support::ToRgb(*lastBefore_, lastBeforePalette_));
  }

  struct Look {
    ShowTime time;
    std::uint64_t hash;
  };
  std::uint64_t before = 0;
  std::vector<Look> looks;
  ShowTime end = 0;

 private:
  ShowTime from_;
  std::unique_ptr<screen::Framebuffer> lastBefore_;
  screen::Palette lastBeforePalette_;
};

class GifWriterTest : public ::testing::Test {
 protected:
  // Records `show` over `window` as a GIF and reads it back; `looks` sees the same run.
  testing_support::GifMovie Record(RecordingWindow window, int minDelay,
                                   const std::function<void()>& show, PresentedLooks& looks,
                                   std::vector<ScriptedKey> keys = {},
                                   ShowTime limit = HeadlessHost::kDefaultLimit) {
    const std::string path = dir_ + "/rec.gif";
    // The global table from a run of the same show first, as the capture tool chooses it.
    GifColourSurvey survey(window);
    {
      HeadlessHost bare(keys, window.until, limit);
      bare.AddRecorder(survey);
      RunHeadless(bare, {}, show);
    }
    HeadlessHost host(std::move(keys), window.until, limit);
    GifWriter gif(window, minDelay, survey.Colours());
    std::string reason;
    EXPECT_TRUE(gif.Open(path, reason)) << reason;
    host.AddRecorder(gif);
    host.AddRecorder(looks);
    RunHeadless(host, {}, show);
    EXPECT_EQ(gif.error(), "");
    std::string error;
    auto movie = testing_support::ReadGif(path, error);
    EXPECT_TRUE(movie) << error;
    EXPECT_EQ(static_cast<std::int64_t>(movie->frames.size()), gif.framesWritten());
    if (movie) ExpectGifsicleSees(path, *movie);
    return movie ? *movie : testing_support::GifMovie{};
  }

  // gifsicle decodes every frame to write it again whole (after merging the colour tables into
  // one, which it needs for that): its copy must show what ours does.
  void ExpectGifsicleSees(const std::string& path, const testing_support::GifMovie& ours) {
    const std::string theirs = dir_ + "/rec-whole.gif";
    const auto run =
        testing_support::RunCommand("gifsicle --no-warnings --colors=255 '" + path +
                                    "' | gifsicle --no-warnings -U -o '" + theirs + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::string error;
    const auto movie = testing_support::ReadGif(theirs, error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(Timeline(*movie), Timeline(ours));
  }

  testing_support::ScratchDir scratch_{"gif"};
  const std::string dir_ = scratch_.path();
};

// The acts' start times in a run of the whole show with `keys`.
std::vector<testing_support::ActRecord> ActsOfShow(const std::vector<ScriptedKey>& keys) {
  HeadlessHost host(keys);
  testing_support::Recording rec;
  host.AddRecorder(rec);
  RunHeadless(host, {}, show::RunShow);
  return rec.acts;
}

ShowTime ActStart(const std::vector<testing_support::ActRecord>& acts, const std::string& name) {
  for (const auto& a : acts)
    if (a.name == name) return a.time;
  ADD_FAILURE() << "no act " << name;
  return 0;
}

TEST_F(GifWriterTest, EveryFrameShowsWhatWasPresentedForAsLongAsShowTimeSays) {
  std::string fault;
  const std::vector<ScriptedKey> keys = *hostcommon::ParseKeyScript("4:Esc 14:Esc", fault);
  const auto acts = ActsOfShow(keys);
  struct Case {
    const char* what;
    const char* act;     // null: the whole show
    double from, until;  // seconds from the act's start
  } cases[] = {
      {"the opening's flash and ticker", "opening", 0.5, 2.5},
      {"the blackout and the landscape appearing", "flight", -0.4, 0.6},
      {"the flight", "flight", 3.0, 4.0},
      {"the walk", "walker", 2.0, 3.0},
      {"the closing line", "closing", -0.5, 0.5},
      // Every kind of frame at once, and frames of the walk's palette mapped onto the flight's.
      {"the whole show", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    const bool whole = c.act == nullptr;
    for (const int minDelay : {1, 2}) {
      if (whole && minDelay == 1) continue;  // as the capture tool records it by default
      SCOPED_TRACE(std::string(c.what) + ", frames of at least " + std::to_string(minDelay) +
                   " cs");
      const ShowTime act = whole ? 0 : ActStart(acts, c.act);
      const RecordingWindow window =
          whole ? RecordingWindow{}
                : RecordingWindow{act + FromSeconds(c.from), act + FromSeconds(c.until)};
      PresentedLooks presented(window.from);
      const auto movie = Record(window, minDelay, show::RunShow, presented, keys);
      ASSERT_FALSE(movie.frames.empty());
      EXPECT_EQ(movie.width, 640);
      EXPECT_EQ(movie.height, 480);
      EXPECT_EQ(movie.loopCount, 0);  // forever
      const auto& first = movie.frames[0];
      EXPECT_EQ(first.width * first.height, 640 * 480);

      // The whole window, to the centisecond, without drift.
      const std::int64_t total = Centis(whole ? presented.end : *window.until - window.from);
      EXPECT_EQ(movie.TotalCs(), total);

      std::int64_t start = 0;
      for (std::size_t j = 0; j < movie.frames.size(); ++j) {
        const auto& f = movie.frames[j];
        EXPECT_EQ(f.disposal, DISPOSE_DO_NOT) << j;
        if (j + 1 < movie.frames.size()) {
          EXPECT_GE(f.delayCs, minDelay) << j;
        }
        // Shown from `start` until the next frame: the last frame presented before then (the
        // last one of all for the last frame, which may round to the window's end).
        const std::int64_t next = start + f.delayCs;
        const std::int64_t shownBefore = j + 1 < movie.frames.size() ? next : total + 1;
        std::uint64_t expected = presented.before;
        for (const auto& look : presented.looks)
          if (Centis(look.time - window.from) < shownBefore) expected = look.hash;
        ASSERT_EQ(f.look, expected) << "frame " << j << " at " << start << " cs";
        start = next;
      }
      if (minDelay == 1) {
        // Every present has its frame, but for presents in the same centisecond (refreshes
        // are slots of show time, so two presents can be a few milliseconds apart): the
        // later one is kept; and a picture that changes nothing shown lengthens the frame
        // before it.
        std::map<std::int64_t, std::uint64_t> centis = {{0, presented.before}};
        for (const auto& look : presented.looks)
          centis[Centis(look.time - window.from)] = look.hash;
        std::size_t changes = 1;
        for (auto at = std::next(centis.begin()); at != centis.end(); ++at)
          changes += at->second != std::prev(at)->second;
        EXPECT_EQ(movie.frames.size(), changes);
      }
    }
  }
}

bool Holds(const std::vector<screen::Rgb8>& table, screen::Rgb8 colour) {
  return std::find(table.begin(), table.end(), colour) != table.end();
}

TEST_F(GifWriterTest, APaletteChangeRestoresThePixelsItRecoloursInACompactTable) {
  const screen::PaletteColor red = screen::PackColor(63, 0, 0);
  const screen::PaletteColor green = screen::PackColor(0, 63, 0);
  const auto show = [&] {
    screen::Machine& m = screen::Current();
    m.FilledBox(100, 50, 139, 59, 3);
    m.Present();
    m.SetPalette(3, red);  // the box's colour: its pixels are stored again
    m.Present();
    m.SetPalette(9, green);  // a colour nothing shows: the red box is shown longer
    m.Present();
    m.ResetPalette();  // the box's colour back
    m.Present();
  };
  PresentedLooks presented(0);
  const auto movie = Record({}, 1, show, presented);
  struct Expect {
    int left, top, width, height;
    std::size_t present;  // the present it shows
  } expected[] = {
      {0, 0, 640, 480, 0},  // the blank screen at the start (the first present's picture)
      {100, 50, 40, 10, 0},
      {100, 50, 40, 10, 1},
      {100, 50, 40, 10, 3},
  };
  ASSERT_EQ(movie.frames.size(), std::size(expected));
  for (std::size_t j = 0; j < movie.frames.size(); ++j) {
    const auto& f = movie.frames[j];
    const Expect& e = expected[j];
    EXPECT_EQ(f.left, e.left) << j;
    EXPECT_EQ(f.top, e.top) << j;
    EXPECT_EQ(f.width, e.width) << j;
    EXPECT_EQ(f.height, e.height) << j;
    if (j > 0) {
      EXPECT_EQ(f.look, presented.looks[e.present].hash) << j;
    }
  }
  EXPECT_TRUE(Holds(movie.frames[2].table, {255, 0, 0}));
  // The red box's frame lasts as long as its present and the one that changed nothing.
  EXPECT_EQ(movie.frames[2].delayCs,
            Centis(presented.looks[3].time) - Centis(presented.looks[1].time));
}

// Frames that change nothing shown lengthen the frame before them, each merged frame's delay
// added to it; a frame that does change something after them starts where they would have.
TEST_F(GifWriterTest, FramesThatChangeNothingLengthenTheFrameBefore) {
  const auto show = [] {
    screen::Machine& m = screen::Current();
    m.FilledBox(0, 0, 9, 9, 2);
    for (int i = 0; i < 5; ++i) m.Present();  // the box, then four presents of the same
    m.FilledBox(20, 0, 29, 9, 4);
    m.Present();
  };
  PresentedLooks presented(0);
  const auto movie = Record({}, 1, show, presented);
  ASSERT_EQ(presented.looks.size(), 6u);
  ASSERT_EQ(movie.frames.size(), 3u);  // blank, the box for five presents, the second box
  EXPECT_EQ(movie.frames[1].look, presented.looks[0].hash);
  EXPECT_EQ(movie.frames[1].delayCs,
            Centis(presented.looks[5].time) - Centis(presented.looks[0].time));
  EXPECT_EQ(movie.frames[2].look, presented.looks[5].hash);
  EXPECT_EQ(movie.TotalCs(), Centis(presented.end));
}

// A frame where every colour of the palette changes somewhere, over most pixels that keep
// theirs: the kept pixels are transparent through an index past the palette's 16.
TEST_F(GifWriterTest, AFrameChangingEveryColourMakesKeptPixelsTransparentPastThePalette) {
  const auto show = [] {
    screen::Machine& m = screen::Current();
    for (float frame = 0; frame < 3; ++frame) {
      m.Clear();
      // Each box moves one pixel: its leading edge takes its colour, its trailing edge 0's.
      for (float a = 0; a < 16; ++a) m.FilledBox(36 * a + frame, 100, 36 * a + frame + 29, 300, a);
      m.Present();
    }
  };
  PresentedLooks presented(0);
  const auto movie = Record({}, 1, show, presented);
  ASSERT_EQ(movie.frames.size(), 4u);
  for (std::size_t j = 1; j < movie.frames.size(); ++j)
    EXPECT_EQ(movie.frames[j].look, presented.looks[j - 1].hash) << j;
  for (std::size_t j = 2; j < movie.frames.size(); ++j) {
    EXPECT_EQ(movie.frames[j].transparent, 16) << j;
    EXPECT_GT(movie.frames[j].width, 500) << j;
    EXPECT_FALSE(movie.frames[j].localTable) << j;
  }
  EXPECT_GE(movie.globalColours, 32);
}

// A pixel that keeps its colour may be written as that colour or as the transparent index, the
// picture the same either way: a frame that clears dots to the colour around them is written as
// that colour throughout (one run), a large frame that keeps dots on black leaves what it keeps
// transparent, and a small one writes its kept black as black.
TEST_F(GifWriterTest, KeptPixelsAreTransparentOrTheirColourAsTheFrameRunsBest) {
  struct Case {
    const char* what;
    int size;      // the side of the square of dots on black, from (100, 40)
    bool cleared;  // the dots cleared to black; else two corners change and the dots are kept
    double least;  // the share of the frame's pixels written as the transparent index, at least
    double most;   // and at most
  } cases[] = {
      {"dots cleared", 400, true, 0.0, 0.0},
      {"large, dots kept", 400, false, 0.9, 1.0},
      {"small, dots kept", 100, false, 0.0, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto show = [&] {
      screen::Machine& m = screen::Current();
      const float left = 100, top = 40, last = static_cast<float>(c.size - 1);
      const float step = c.cleared ? 8 : 10;
      for (float y = 0; y < last; y += step)
        for (float x = 0; x < last; x += step)
          m.FilledBox(left + x, top + y, left + x, top + y, c.cleared ? 2 : 7);
      m.Present();
      if (c.cleared) {
        m.FilledBox(left, top, left + last, top + last, 0);
      } else {
        // Two corners change; the dots and the black around them are kept.
        m.FilledBox(left, top, left, top, 4);
        m.FilledBox(left + last, top + last, left + last, top + last, 2);
      }
      m.Present();
    };
    PresentedLooks presented(0);
    const auto movie = Record({}, 1, show, presented);
    ASSERT_FALSE(movie.frames.empty());
    for (const auto& g : movie.frames)
      fprintf(stderr, "%d %d %d %d tp %d\n", g.left, g.top, g.width, g.height, g.transparentPixels);
    EXPECT_EQ(movie.frames.back().look, presented.looks.back().hash);
    const auto& f = movie.frames.back();
    const double share = static_cast<double>(f.transparentPixels) / (f.width * f.height);
    EXPECT_GT(f.width * f.height, c.size * c.size * 9 / 10);
    EXPECT_LE(share, c.most);
    EXPECT_GE(share, c.least);
  }
}

// Frames of 16 colours take their palette as their table; the palette of the most presents is
// the global table's base, and frames of another that differs in one colour use it too, that
// colour added after it in the global table, rather than a table of their own.
TEST_F(GifWriterTest, FramesOfAnotherPaletteUseTheGlobalTableWithTheColoursItLacks) {
  const screen::PaletteColor olive = screen::PackColor(20, 20, 0);
  const auto show = [&] {
    screen::Machine& m = screen::Current();
    for (float frame = 0; frame < 24; ++frame) {
      if (frame == 12) m.SetPalette(5, olive);
      for (float a = 0; a < 16; ++a) m.FilledBox(20 * a + frame, 100, 20 * a + frame + 19, 140, a);
      m.Present();
    }
  };
  PresentedLooks presented(0);
  const auto movie = Record({}, 1, show, presented);
  EXPECT_EQ(movie.globalColours, 32);  // the first palette, then olive
  int ownTables = 0;
  for (std::size_t j = 0; j < movie.frames.size(); ++j) {
    const auto& f = movie.frames[j];
    ownTables += f.localTable;
    if (j > 0 && f.look != presented.looks[j - 1].hash) ADD_FAILURE() << "frame " << j;
  }
  // The base is known before the first frame is written: no frame needs a table of its own.
  EXPECT_EQ(ownTables, 0);
  EXPECT_FALSE(movie.frames.back().localTable);
}

// The file is written as it is encoded, not held to the end: while the show still runs, most of
// what the file will hold is already in it.
TEST_F(GifWriterTest, FramesReachTheFileWhileTheShowRuns) {
  class FileSize : public Recorder {
   public:
    explicit FileSize(std::string path) : path_(std::move(path)) {}
    void OnPresent(const screen::Frame&) override {
      struct stat st {};
      if (stat(path_.c_str(), &st) == 0) largest = std::max<long>(largest, st.st_size);
    }
    long largest = 0;

   private:
    std::string path_;
  };
  const std::string path = dir_ + "/running.gif";
  std::string fault;
  HeadlessHost host(*hostcommon::ParseKeyScript("4:Esc 14:Esc", fault));
  GifWriter gif({}, 2);
  std::string reason;
  ASSERT_TRUE(gif.Open(path, reason)) << reason;
  FileSize size(path);
  host.AddRecorder(gif);
  host.AddRecorder(size);
  RunHeadless(host, {}, show::RunShow);
  ASSERT_EQ(gif.error(), "");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_GT(size.largest, st.st_size * 9 / 10);
}

TEST_F(GifWriterTest, AStillLongerThanOneGifDelayContinuesInOnePixelFrames) {
  const auto show = [] {
    screen::Machine& m = screen::Current();
    m.FilledBox(0, 0, 9, 9, 2);
    m.Present();
    m.WaitKey();  // none comes: the run stops at its limit
  };
  PresentedLooks presented(0);
  const auto movie = Record({}, 2, show, presented, {}, FromSeconds(1400));
  EXPECT_EQ(movie.TotalCs(), Centis(presented.end));
  ASSERT_EQ(movie.frames.size(), 4u);  // blank, box for 655.35 s, 655.35 s more, the rest
  EXPECT_EQ(movie.frames[1].delayCs, 65535);
  EXPECT_EQ(movie.frames[2].delayCs, 65535);
  EXPECT_EQ(movie.frames[2].width * movie.frames[2].height, 1);
  EXPECT_EQ(movie.frames[3].look, presented.looks[0].hash);
}

TEST_F(GifWriterTest, ARunThatEndsBeforeTheWindowGivesItsLastPictureAsAStill) {
  const auto show = [] {
    screen::Current().FilledBox(0, 0, 9, 9, 2);
    screen::Current().Present();
  };
  PresentedLooks presented(FromSeconds(50));
  const auto movie = Record({FromSeconds(50), std::nullopt}, 2, show, presented);
  ASSERT_EQ(movie.frames.size(), 1u);
  EXPECT_EQ(movie.TotalCs(), 0);
  EXPECT_EQ(movie.frames[0].look, presented.before);
}

}  // namespace
}  // namespace headless
