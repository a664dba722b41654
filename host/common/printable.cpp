// Escaping control characters for one-line messages.
#include "host/common/printable.hpp"

namespace hostcommon {
namespace {

// Two independent passes over UTF-8 text, one shortening by characters and one escaping by bytes.
// BadValue shortens first and escapes the result, so the cut counts the value's own characters and
// never splits an escape.
void AppendHex(std::string& out, unsigned char byte) {
  constexpr const char* kDigits = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

// Whether `byte` begins a character in UTF-8 (is not a continuation byte).
bool Begins(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

constexpr std::size_t kLongestShown = 64, kShownOfLonger = 48;

}  // namespace

std::string Shortened(std::string_view text) {
  std::size_t characters = 0, cut = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!Begins(text[i])) continue;
    // The 49th character's first byte marks the cut, so no character is split; counting runs on
    // because the total decides whether to cut: 64 characters stay whole, 65 become 48 plus the
    // note.
    if (characters == kShownOfLonger) cut = i;
    ++characters;
  }
  if (characters <= kLongestShown) return std::string(text);
  return std::string(text.substr(0, cut)) + "\u2026 (" + std::to_string(characters) +
         " characters)";
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F are encoded as C2 80 to C2 9F; C2 A0 and above is printable and stays.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendHex(out, byte);
    } else if (c1) {
      AppendHex(out, byte);
      // Consumes the second byte too, so U+0085 gives \xc2\x85.
      AppendHex(out, static_cast<unsigned char>(text[++i]));
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace hostcommon
