// Escaping control characters for one-line messages.
#include "host/common/printable.hpp"

namespace hostcommon {
namespace {

void AppendHex(std::string& out, unsigned char byte) {
  constexpr const char* kDigits = "0123456789abcdef";
  out += "\\x";
  // High digit first: 0x1B becomes \x1b.
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, since where char is signed a UTF-8 byte would be negative and pass the `< 0x20`
    // test.
    const auto byte = static_cast<unsigned char>(text[i]);
    // C2 9B (U+009B) is escaped, C2 A9 is not; the length test keeps a final C2 from reading past
    // the end.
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
      // Takes the second byte too, which the next turn would otherwise copy out raw.
      AppendHex(out, static_cast<unsigned char>(text[++i]));
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace hostcommon
