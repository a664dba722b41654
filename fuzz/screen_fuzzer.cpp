// Fuzz target: arbitrary sequences of raster operations and machine services, with arbitrary
// arguments (coordinates and radii far off the screen, NaN, huge reals, every put mode, any
// capture size), on a machine over a headless host. Besides what the sanitizers catch, it checks
// that a capture holds exactly the screen's pixels (0 off the screen), that a put combines each
// on-screen pixel by its mode and touches nothing else, that a Copy put of a capture restores what
// it took, and that show time never runs backwards. Show time is bounded by the host's limit.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.hpp"
#include "host/headless/headless_host.hpp"
#include "screen/machine.hpp"
#include "screen/raster.hpp"

namespace {

using fuzzing::FuzzInput;
using screen::Framebuffer;
using screen::ImageBuffer;
using screen::kHeight;
using screen::kWidth;
using screen::PutMode;

// Turns the input into a run of calls on one machine and compares the results with a simple model
// computed here. Each step takes a byte to choose an operation, which then takes its arguments
// from the same input, so changing how many values a case reads shifts the meaning of all that
// follows. Steps share the machine's pixels and a few image slots, so a capture can be put back
// many steps later. Puts are checked against a copy of the pixels taken just before the call.
constexpr int kMaxOps = 200;
constexpr std::size_t kSlots = 4;

// The machine's rounding of a finite real coordinate.
int RoundLikeMachine(float v) {
  // The clamp keeps the cast to int defined for huge values. Under the default rounding mode
  // halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. NaN would pass through the
  // clamp, which is why callers test isfinite first.
  return static_cast<int>(std::nearbyint(std::clamp(v, -1.0e6f, 1.0e6f)));
}

// Takes 64-bit coordinates so that callers can add an offset to any int without overflow before
// asking.
bool OnScreen(std::int64_t x, std::int64_t y) {
  return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
}

// Pixels lie row by row. There is no bounds check here, so the point must have passed OnScreen.
std::uint8_t PixelAt(const Framebuffer& fb, std::int64_t x, std::int64_t y) {
  return fb[static_cast<std::size_t>(y * kWidth + x)];
}

// The remainder keeps the cast within 0 to 3, so every byte yields one of four values.
PutMode ModeOf(std::uint8_t b) {
  return static_cast<PutMode>(b % 4);
}

// The model for one pixel. Results are cut to four bits: Xor of 12 and 10 gives 6, and a Copy of
// 18 gives 2.
std::uint8_t Combine(std::uint8_t screen, std::uint8_t image, PutMode mode) {
  switch (mode) {
    case PutMode::Or:
      return (screen | image) & 15;
    case PutMode::And:
      return (screen & image) & 15;
    case PutMode::Copy:
      return image & 15;
    case PutMode::Xor:
      return (screen ^ image) & 15;
  }
  return 0;
}

// A capture of the inclusive rectangle holds the screen's pixels, 0 off the screen, and is cut
// to the screen's size from its top-left corner.
void CheckCapture(const Framebuffer& fb, int x1, int y1, int x2, int y2, const ImageBuffer& image) {
  // The corners may come in either order: x1 = 5 and x2 = 2 give left 2 and width 4. The
  // arithmetic is in 64 bits because the raster tests pass corners from the whole int range, where
  // the difference plus one would not fit an int.
  const std::int64_t left = std::min(x1, x2), top = std::min(y1, y2);
  const std::int64_t width =
      std::min<std::int64_t>(std::int64_t{std::max(x1, x2)} - left + 1, kWidth);
  const std::int64_t height =
      std::min<std::int64_t>(std::int64_t{std::max(y1, y2)} - top + 1, kHeight);
  // The size has to be settled before the loop, which indexes the image by the expected width and
  // height.
  FUZZ_CHECK(image.width == width && image.height == height);
  FUZZ_CHECK(image.pixels.size() == static_cast<std::size_t>(width * height));
  for (std::int64_t iy = 0; iy < height; ++iy) {
    for (std::int64_t ix = 0; ix < width; ++ix) {
      const std::int64_t x = left + ix, y = top + iy;
      const std::uint8_t expected = OnScreen(x, y) ? PixelAt(fb, x, y) : 0;
      FUZZ_CHECK(image.pixels[static_cast<std::size_t>(iy * width + ix)] == expected);
    }
  }
}

// A put changed exactly the on-screen pixels under the image, each by its mode.
void CheckPut(const Framebuffer& before, const Framebuffer& after, std::int64_t x, std::int64_t y,
              const ImageBuffer& image, PutMode mode) {
  // Starting from a full copy means that pixels outside the image are compared too, so a stray
  // write anywhere fails the final check. The copy is on the heap to keep a whole screen off the
  // stack.
  auto expected = std::make_unique<Framebuffer>(before);
  // The signs are tested first, so the product is positive when it is cast to an unsigned size,
  // and it is taken in 64 bits so that two large ints cannot overflow. Surplus pixels are
  // accepted. An image that fails the test is expected to leave the screen unchanged.
  const bool valid =
      image.width > 0 && image.height > 0 &&
      image.pixels.size() >= static_cast<std::size_t>(std::int64_t{image.width} * image.height);
  if (valid) {
    // Clips the image to the screen. With x = -3 and a width of 5, left is 0 and right is 2, so
    // screen columns 0 and 1 take image columns 3 and 4.
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t right = std::min<std::int64_t>(x + image.width, kWidth);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t bottom = std::min<std::int64_t>(y + image.height, kHeight);
    for (std::int64_t py = top; py < bottom; ++py) {
      for (std::int64_t px = left; px < right; ++px) {
        std::uint8_t& pixel = (*expected)[static_cast<std::size_t>(py * kWidth + px)];
        // The image is indexed from the unclipped corner x, y; using left and top instead would
        // shift an image that hangs over the left or upper edge.
        pixel = Combine(
            pixel, image.pixels[static_cast<std::size_t>((py - y) * image.width + (px - x))], mode);
      }
    }
  }
  FUZZ_CHECK(after == *expected);
}

class CallSequence {
 public:
  // Members are built in the order they are declared, so the host exists before the machine that
  // takes it. Options reads from the input during construction, ahead of the first step's byte.
  // The host's limit is 20 s of show time.
  explicit CallSequence(FuzzInput& in)
      : in_(in),
        host_({}, std::nullopt, 20 * screen::kNanosPerSecond),
        machine_(host_, Options(in)),
        use_(machine_) {}

  void Run() {
    try {
      // A step nested inside another is not counted against kMaxOps, and the input is tested for
      // emptiness between outer steps, not within one.
      for (int op = 0; op < kMaxOps && !in_.empty(); ++op) Step(/*nested=*/false);
    } catch (const screen::ShowStopped&) {
      // The host's show-time limit: a wait ran out of time, which ends the run cleanly.
    }
  }

 private:
  static screen::Machine::Options Options(FuzzInput& in) {
    screen::Machine::Options options;
    options.clockStart = static_cast<double>(in.Real()) * 100.0;
    // The seed is set for odd bytes; otherwise the field keeps its default and no further input is
    // taken.
    if (in.Byte() & 1) options.seed = static_cast<std::int32_t>(in.U32());
    return options;
  }

  // A reference to the machine's live pixels: the raster tests draw straight into them, and a
  // check that needs the earlier state must copy them first.
  Framebuffer& fb() { return machine_.pixels(); }

  void Step(bool nested) {
    const screen::ShowTime before = machine_.now();
    const std::uint8_t op = in_.Byte();
    switch (op % 32) {
      case 0:
        machine_.Point(in_.Real(), in_.Real(), in_.Real());
        break;
      case 1:
        machine_.Line(in_.Real(), in_.Real(), in_.Real(), in_.Real(), in_.Real());
        break;
      case 2:
        machine_.Box(in_.Real(), in_.Real(), in_.Real(), in_.Real(), in_.Real());
        break;
      case 3:
        machine_.FilledBox(in_.Real(), in_.Real(), in_.Real(), in_.Real(), in_.Real());
        break;
      case 4:
        machine_.Circle(in_.Real(), in_.Real(), in_.Real(), in_.Real());
        break;
      case 5:
        machine_.Ellipse(in_.Real(), in_.Real(), in_.Real(), in_.Real(), in_.Real());
        break;
      case 6:
        machine_.Arc(in_.Real(), in_.Real(), in_.Real(), in_.Real(), in_.Real(), in_.Real());
        break;
      case 7:
        machine_.EllipseArc(in_.Real(), in_.Real(), in_.Real(), in_.Real(), in_.Real(), in_.Real(),
                            in_.Real());
        break;
      case 8:
        machine_.Fill(in_.Real(), in_.Real(), in_.Real(), in_.Real());
        break;
      case 9:
        CaptureIntoSlot();
        break;
      case 10:
        PutSlot();
        break;
      case 11:
        if (!nested) CaptureChangeRestore();
        break;
      case 12:
        machine_.SetPalette(in_.Int(), static_cast<screen::PaletteColor>(in_.U32()));
        break;
      case 13:
        machine_.ResetPalette();
        break;
      case 14:
        machine_.SetTextColor(in_.Real());
        break;
      case 15:
        machine_.Locate(in_.Real(), in_.Real());
        break;
      case 16: {
        const std::string text = in_.Text(100);
        machine_.Print(text, in_.Byte() & 1);
        break;
      }
      case 17: {
        const bool typed = machine_.keyboard().Type({in_.Byte(), in_.Byte()});
        (void)typed;
        FUZZ_CHECK(machine_.keyboard().waiting() <= screen::Keyboard::kCapacity + 1);
        break;
      }
      case 18: {
        const screen::KeyText key = machine_.PollKey();
        FUZZ_CHECK(key.size() <= 2);
        break;
      }
      case 19:
        // Without a waiting key this blocks until the host's limit stops the run.
        machine_.WaitKey();
        break;
      case 20: {
        const float reading = machine_.ReadClock();
        FUZZ_CHECK(reading >= 0 && reading < 86400.0f);
        break;
      }
      case 21:
        machine_.SeedRandom(in_.Real());
        break;
      case 22: {
        const float r = machine_.Rnd();
        FUZZ_CHECK(r >= 0 && r < 1);
        break;
      }
      case 23:
        machine_.Tone(in_.Real(), in_.Real());
        break;
      case 24: {
        // A present shows the picture; where a change before it has waited a refresh already,
        // the picture as it was then comes first.
        const auto frames = machine_.framesPresented();
        machine_.Present();
        const auto presented = machine_.framesPresented() - frames;
        FUZZ_CHECK(presented == 1 || presented == 2);
        break;
      }
      case 25:
        machine_.Clear();
        break;
      case 26:
        RasterLines();
        break;
      case 27:
        RasterEllipse();
        break;
      case 28:
        RasterCapturePut();
        break;
      case 29:
        RasterFillAndGlyph();
        break;
      case 30:
        PutMalformed();
        break;
      default:
        machine_.Open();
        break;
    }
    FUZZ_CHECK(machine_.now() >= before);
  }

  void CaptureIntoSlot() {
    const float x1 = in_.Real(), y1 = in_.Real(), x2 = in_.Real(), y2 = in_.Real();
    ImageBuffer& slot = slots_[in_.Byte() % kSlots];
    machine_.Capture(x1, y1, x2, y2, slot);
    // A single NaN or infinite coordinate is enough to expect an empty image, even in a slot that
    // held an earlier capture. That also keeps NaN away from RoundLikeMachine.
    if (std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2)) {
      CheckCapture(fb(), RoundLikeMachine(x1), RoundLikeMachine(y1), RoundLikeMachine(x2),
                   RoundLikeMachine(y2), slot);
    } else {
      FUZZ_CHECK(slot.width == 0 && slot.pixels.empty());
    }
  }

  void PutSlot() {
    const float x = in_.Real(), y = in_.Real();
    // The slot may still be empty; CheckPut then expects no pixel to change.
    const ImageBuffer& slot = slots_[in_.Byte() % kSlots];
    const PutMode mode = ModeOf(in_.Byte());
    auto before = std::make_unique<Framebuffer>(fb());
    machine_.Put(x, y, slot, mode);
    if (std::isfinite(x) && std::isfinite(y))
      CheckPut(*before, fb(), RoundLikeMachine(x), RoundLikeMachine(y), slot, mode);
    else
      FUZZ_CHECK(*before == fb());
  }

  // Captures a rectangle wholly on the screen, lets one more operation change the screen, and
  // puts the capture back with Copy: the rectangle is as it was and nothing else changed.
  void CaptureChangeRestore() {
    // The remainders keep both corners on the screen, so the capture is neither cut nor padded
    // with zeros and can restore the rectangle exactly.
    const int x1 = in_.U16() % kWidth, y1 = in_.U16() % kHeight;
    const int x2 = in_.U16() % kWidth, y2 = in_.U16() % kHeight;
    auto taken = std::make_unique<Framebuffer>(fb());
    ImageBuffer image;
    machine_.Capture(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                     static_cast<float>(y2), image);
    CheckCapture(*taken, x1, y1, x2, y2, image);
    // This may be any other operation, including one that clears the screen or waits. If the wait
    // reaches the host's limit, the exception skips the restore and its check.
    Step(/*nested=*/true);
    auto changed = std::make_unique<Framebuffer>(fb());
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    const int right = std::max(x1, x2), bottom = std::max(y1, y2);
    // The image starts at the smaller coordinates whichever way the corners were given, so it goes
    // back there.
    machine_.Put(static_cast<float>(left), static_cast<float>(top), image, PutMode::Copy);
    // Builds the expected screen: the changed pixels with the old rectangle laid over them. The
    // right edge is inclusive, hence the + 1: left 3 and right 7 copy five pixels.
    for (int y = top; y <= bottom; ++y) {
      const auto row = static_cast<std::ptrdiff_t>(y) * kWidth;
      std::copy(taken->begin() + row + left, taken->begin() + row + right + 1,
                changed->begin() + row + left);
    }
    FUZZ_CHECK(fb() == *changed);
  }

  // The raster layer directly, on whole numbers of any size.
  void RasterLines() {
    const int x1 = in_.Int(), y1 = in_.Int(), x2 = in_.Int(), y2 = in_.Int(), c = in_.Int();
    switch (in_.Byte() % 4) {
      case 0:
        screen::raster::Point(fb(), x1, y1, c);
        break;
      case 1:
        screen::raster::Line(fb(), x1, y1, x2, y2, c);
        break;
      case 2:
        screen::raster::Box(fb(), x1, y1, x2, y2, c);
        break;
      default:
        screen::raster::FilledBox(fb(), x1, y1, x2, y2, c);
        break;
    }
  }

  void RasterEllipse() {
    const int cx = in_.Int(), cy = in_.Int(), radius = in_.Int(), colour = in_.Int();
    const double aspect = static_cast<double>(in_.Real());
    std::optional<screen::raster::ArcAngles> arc;
    // The angles are read when the bit is set; otherwise arc stays empty. The braces fix the order
    // of the two reads.
    if (in_.Byte() & 1)
      arc = screen::raster::ArcAngles{static_cast<double>(in_.Real()),
                                      static_cast<double>(in_.Real())};
    screen::raster::Ellipse(fb(), cx, cy, radius, colour, aspect, arc);
  }

  void RasterCapturePut() {
    const int x1 = in_.Int(), y1 = in_.Int(), x2 = in_.Int(), y2 = in_.Int();
    const ImageBuffer image = screen::raster::Capture(fb(), x1, y1, x2, y2);
    // The raster layer takes whole numbers, so the corners go to the check as they are, without
    // the machine's rounding.
    CheckCapture(fb(), x1, y1, x2, y2, image);
    const int x = in_.Int(), y = in_.Int();
    const PutMode mode = ModeOf(in_.Byte());
    auto before = std::make_unique<Framebuffer>(fb());
    screen::raster::Put(fb(), x, y, image, mode);
    CheckPut(*before, fb(), x, y, image, mode);
  }

  void RasterFillAndGlyph() {
    const int x = in_.Int(), y = in_.Int(), a = in_.Int(), b = in_.Int();
    if (in_.Byte() & 1) {
      const int painted = screen::raster::Fill(fb(), x, y, a, b);
      // The fill's return value cannot exceed the number of pixels on the screen; the pixels it
      // painted are not checked.
      FUZZ_CHECK(painted >= 0 && painted <= screen::kPixels);
    } else {
      // The cast keeps the low eight bits, so 321 selects code 65.
      screen::raster::Glyph(fb(), x, y, static_cast<std::uint8_t>(a), b);
    }
  }

  // An image whose size and pixels disagree, or whose size is negative, is never put.
  void PutMalformed() {
    ImageBuffer image;
    image.width = in_.Int();
    image.height = in_.Int();
    // At most 255 pixels, against a size that can be any two ints. The two can still agree by
    // chance, as 3 by 4 with 12 or more pixels does, and CheckPut then expects a normal put.
    image.pixels.assign(in_.Byte(), in_.Byte());
    const int x = in_.Int(), y = in_.Int();
    const PutMode mode = ModeOf(in_.Byte());
    auto before = std::make_unique<Framebuffer>(fb());
    screen::raster::Put(fb(), x, y, image, mode);
    CheckPut(*before, fb(), x, y, image, mode);
  }

  // The order of these members matters: the machine refers to the host and is handed to use_, so
  // each is built after what it needs and destroyed before it.
  FuzzInput& in_;
  headless::HeadlessHost host_;
  screen::Machine machine_;
  screen::UseMachine use_;
  std::array<ImageBuffer, kSlots> slots_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  CallSequence(in).Run();
  return 0;
}
