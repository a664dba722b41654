/*
 * Turns the text of a .replay file into a ReplayFile and back. Reading trims each line, splits it
 * at a colon and hands the value to the parser its key calls for, with the marker line switching
 * from input keys to output keys. Writing puts out the same keys in forms those strict parsers
 * accept, so a change to one direction needs its match in the other. The digest function also
 * serves the code that runs the show.
 */
#include "tests/golden/replay_file.hpp"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace golden {
namespace {

constexpr const char* kKeptLine = "--- kept";

// The carriage return is included so that files with CRLF line ends read the same.
std::string Trim(const std::string& s) {
  const auto from = s.find_first_not_of(" \t\r");
  if (from == std::string::npos) return "";
  return s.substr(from, s.find_last_not_of(" \t\r") - from + 1);
}

// The whole text has to be the number. errno is cleared first because strtoll sets it on overflow
// but leaves an old value alone on success.
bool ParseInt(const std::string& text, std::int64_t& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && errno == 0;
}

// Takes exactly 16 characters, as Hex writes them, so a digest that lost its leading zeros is
// refused.
bool ParseHex(const std::string& text, std::uint64_t& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text.c_str(), &end, 16);
  return text.size() == 16 && *end == '\0' && errno == 0;
}

// "12.345678901" to nanoseconds.
bool ParseSeconds(const std::string& text, screen::ShowTime& t) {
  const auto dot = text.find('.');
  std::int64_t whole = 0;
  std::int64_t nanos = 0;
  // With nine decimals the fraction is already a count of nanoseconds: "2.745617916" gives 2 and
  // 745617916. The 5 of "2.5" would count as 5 ns, so it is refused.
  if (dot == std::string::npos || text.size() - dot - 1 != 9) return false;
  if (!ParseInt(text.substr(0, dot), whole) || !ParseInt(text.substr(dot + 1), nanos)) return false;
  t = whole * screen::kNanosPerSecond + nanos;
  return true;
}

// "opening 0.054429166, flight 2.745617916, ..."
bool ParseActs(const std::string& text, std::vector<ActStart>& acts) {
  std::istringstream in(text);
  std::string item;
  // Empty text, as written for a show without acts, passes and adds none.
  while (std::getline(in, item, ',')) {
    std::istringstream words(item);
    ActStart act;
    std::string seconds;
    if (!(words >> act.name >> seconds) || !ParseSeconds(seconds, act.time)) return false;
    acts.push_back(act);
  }
  return true;
}

}  // namespace

// Passing an earlier result as `h` gives the digest of both blocks joined; a size of zero returns
// `h` and reads nothing.
std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t h) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= 1099511628211ull;
  }
  return h;
}

// The fraction is padded because ParseSeconds needs nine digits: 54429166 gives "0.054429166".
std::string FormatSeconds(screen::ShowTime t) {
  char text[40];
  std::snprintf(text, sizeof text, "%" PRId64 ".%09" PRId64, t / screen::kNanosPerSecond,
                t % screen::kNanosPerSecond);
  return text;
}

std::string Hex(std::uint64_t value) {
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

std::optional<ReplayFile> ReadReplayFile(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  ReplayFile replay;
  ShowSummary kept;
  bool inKept = false;
  std::string line;
  // Blank and comment lines count too, so errors give the line's place in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = path + ":" + std::to_string(number) + ": ";
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line == kKeptLine) {
      inKept = true;
      continue;
    }
    // Only the first colon splits, so "clock: 12:00:00" keeps the value "12:00:00".
    const auto colon = line.find(':');
    if (colon == std::string::npos) {
      error = where + "not \"key: value\"";
      return std::nullopt;
    }
    const std::string key = Trim(line.substr(0, colon));
    const std::string value = Trim(line.substr(colon + 1));
    bool ok = true;
    if (!inKept && key == "about") {
      replay.script.about = value;
    } else if (!inKept && key == "seed") {
      std::int64_t seed = 0;
      // The word "clock" passes but leaves the seed unset.
      ok = value == "clock" || ParseInt(value, seed);
      if (value != "clock") replay.script.seed = seed;
    } else if (!inKept && key == "clock") {
      replay.script.clock = value;
    } else if (!inKept && key == "keys") {
      replay.script.keys = value;
    } else if (inKept && key == "ending") {
      kept.ending = value;
    } else if (inKept && key == "end") {
      ok = ParseSeconds(value, kept.end);
    } else if (inKept && key == "acts") {
      ok = ParseActs(value, kept.acts);
    } else if (inKept && key == "frames") {
      ok = ParseInt(value, kept.frames);
    } else if (inKept && key == "frames digest") {
      ok = ParseHex(value, kept.framesDigest);
    } else if (inKept && key == "trace lines") {
      ok = ParseInt(value, kept.traceLines);
    } else if (inKept && key == "trace digest") {
      ok = ParseHex(value, kept.traceDigest);
    } else if (inKept && key == "sound samples") {
      ok = ParseInt(value, kept.soundSamples);
    } else if (inKept && key == "sound digest") {
      ok = ParseHex(value, kept.soundDigest);
    } else {
      // A known key on the wrong side of the marker ends up here too.
      error = where;
      error += "unknown key \"" + key + "\"";
      return std::nullopt;
    }
    if (!ok) {
      error = where;
      error += "bad value for \"" + key + "\"";
      return std::nullopt;
    }
  }
  // The marker alone decides this: an output key that is absent keeps its default and is no error.
  if (inKept) replay.kept = kept;
  return replay;
}

std::string FormatReplayFile(const ReplayFile& replay) {
  const ShowScript& s = replay.script;
  std::ostringstream out;
  out << "# A kept replay: the show below, run headless, and what it gave. The frames, the trace\n"
         "# and the sound's digests are in the .data file beside this one. Regenerate with\n"
         "# `make golden`; see tests/golden/README.md.\n"
      << "about: " << s.about << "\n"
      << "seed: " << (s.seed ? std::to_string(*s.seed) : "clock") << "\n"
      << "clock: " << s.clock << "\n"
      << "keys: " << s.keys << "\n";
  // Stopping before the marker makes a later read give no kept part again.
  if (!replay.kept) return out.str();
  const ShowSummary& k = *replay.kept;
  out << kKeptLine << "\n"
      << "ending: " << k.ending << "\n"
      << "end: " << FormatSeconds(k.end) << "\n"
      << "acts: ";
  for (std::size_t i = 0; i < k.acts.size(); ++i)
    out << (i > 0 ? ", " : "") << k.acts[i].name << " " << FormatSeconds(k.acts[i].time);
  out << "\n"
      << "frames: " << k.frames << "\n"
      << "frames digest: " << Hex(k.framesDigest) << "\n"
      << "trace lines: " << k.traceLines << "\n"
      << "trace digest: " << Hex(k.traceDigest) << "\n"
      << "sound samples: " << k.soundSamples << "\n"
      << "sound digest: " << Hex(k.soundDigest) << "\n";
  return out.str();
}

}  // namespace golden
