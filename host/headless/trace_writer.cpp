/*
 * Turns each event into one JSON object on its own line and prints it straight to the stream,
 * keeping nothing between events. Times come out in seconds with six decimals; text passes through
 * JsonString first.
 */
#include "host/headless/trace_writer.hpp"

#include <cinttypes>

#include "screen/clock.hpp"

namespace headless {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Where char is signed, a byte such as 0xE9 would be negative and fail the range tests and the
    // four-digit format below.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

void TraceWriter::OnPresent(const screen::Frame& frame) {
  std::fprintf(out_, "{\"t\":%.6f,\"ev\":\"present\",\"n\":%" PRId64 "}\n",
               screen::ToSeconds(frame.time), frame.number);
}

void TraceWriter::OnTone(const screen::ToneEvent& tone) {
  const double ticks = screen::ToSeconds(tone.duration) / screen::kTickSeconds;
  std::fprintf(out_, "{\"t\":%.6f,\"ev\":\"tone\",\"hz\":%d,\"ticks\":%.6g}\n",
               screen::ToSeconds(tone.start), tone.hz, ticks);
}

void TraceWriter::OnAct(std::string_view name, screen::ShowTime t) {
  // The temporary string lives until the fprintf call is done, so its c_str() stays valid.
  std::fprintf(out_, "{\"t\":%.6f,\"ev\":\"act\",\"name\":%s}\n", screen::ToSeconds(t),
               JsonString(name).c_str());
}

void TraceWriter::OnPalette(int attribute, screen::PaletteColor colour, screen::ShowTime t) {
  std::fprintf(out_, "{\"t\":%.6f,\"ev\":\"palette\",\"attr\":%d,\"color\":%d}\n",
               screen::ToSeconds(t), attribute, static_cast<int>(colour));
}

void TraceWriter::OnKey(const screen::KeyText& key, screen::ShowTime t) {
  std::fprintf(out_, "{\"t\":%.6f,\"ev\":\"key\",\"key\":%s}\n", screen::ToSeconds(t),
               JsonString(key).c_str());
}

}  // namespace headless
