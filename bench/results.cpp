// The benchmark table: collecting timings and printing them with their peers and goals.
#include "bench/results.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <iostream>

namespace bench {

// vsnprintf writes at most 256 bytes with the terminator, so longer text is cut, not overrun; the
// return copies the local buffer into a string.
std::string Format(const char* format, ...) {
  char text[256];
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

namespace {

// The unit is chosen before rounding, so 999.96 ns prints as "1000.0 ns", not as 1.00 us.
std::string Duration(double seconds) {
  if (seconds < 1e-6) return Format("%.1f ns", seconds * 1e9);
  if (seconds < 1e-3) return Format("%.2f us", seconds * 1e6);
  if (seconds < 1) return Format("%.2f ms", seconds * 1e3);
  return Format("%.2f s", seconds);
}

// 3.456 gives "3.46x", 42.4 gives "42x" and 12345 gives "1.23e+04x". Goals are judged on the
// unrounded ratio, so 0.996 shows as 1.00x yet misses a goal of at least 1.
std::string Ratio(double ratio) {
  return Format(ratio < 10 ? "%.2fx" : ratio < 1000 ? "%.0fx" : "%.3gx", ratio);
}

bool Meets(const Goal& goal, double ratio) {
  switch (goal.kind) {
    case Goal::Kind::AtLeast:
      return ratio >= goal.value;
    case Goal::Kind::AtMost:
      return ratio <= goal.value;
    case Goal::Kind::None:
      break;
  }
  return true;
}

// The pointer refers into the caller's map; null means that no timing was collected under that
// name.
const Timing* Find(const std::map<std::string, Timing>& timings, const std::string& name) {
  const auto it = timings.find(name);
  return it == timings.end() ? nullptr : &it->second;
}

}  // namespace

Goal AtLeast(double value, std::string text) {
  return {Goal::Kind::AtLeast, value, std::move(text)};
}
Goal AtMost(double value, std::string text) {
  return {Goal::Kind::AtMost, value, std::move(text)};
}
// The final true sets onLimit, so PrintTable judges our time over the limit's instead of the
// speed-up.
Goal LimitAtMost(double times, std::string text) {
  return {Goal::Kind::AtMost, times, std::move(text), true};
}

bool Collector::ReportContext(const Context& context) {
  (void)context;
  // False would make Google Benchmark skip the runs.
  return true;
}

void Collector::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // Aggregates such as means would compete with real repetitions for the minimum, and zero
    // iterations would divide by zero below.
    if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
    const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
    // The full run name can carry suffixes such as "/min_time:0.500"; the function name alone
    // matches what the rows look up.
    const std::string name = run.run_name.function_name;
    std::fprintf(stderr, "  %-44s %12s  (%lld iterations)\n", name.c_str(),
                 Duration(seconds).c_str(), static_cast<long long>(run.iterations));
    auto [it, added] = timings_.try_emplace(name);
    // A new entry starts at 0 seconds, which no run could beat, hence the test of added. Counters
    // are replaced together with the time, so both come from the same repetition: 3, 2 and 4 ms
    // keep the 2 ms run's.
    if (added || seconds < it->second.cpuSeconds) {
      it->second.cpuSeconds = seconds;
      it->second.counters.clear();
      for (const auto& [key, counter] : run.counters) it->second.counters[key] = counter.value;
    }
  }
}

bool PrintTable(const Table& table, const std::map<std::string, Timing>& timings) {
  bool allMet = true;
  std::string group;
  for (const Row& row : table.rows()) {
    // Only a change of group starts a new heading, so rows of one group must be added next to each
    // other.
    if (row.group != group) {
      group = row.group;
      std::cout << "\n### " << group << "\n\n"
                << "| Case | Measured | Peer | Peer measured | Ratio | Limit | Limit measured | "
                   "Ours / limit | Goal | Met |\n"
                << "|---|---:|---|---:|---:|---|---:|---:|---|---|\n";
    }
    std::string time = row.valueText, peerTime, ratioText, met = "-", note = row.note;
    std::string peerLabel = row.peerLabel, limitTime, limitRatioText;
    std::optional<double> ratio = row.ratio, limitRatio;
    if (!row.caseName.empty()) {
      const Timing* mine = Find(timings, row.caseName);
      const Timing* peer = row.peerName.empty() ? nullptr : Find(timings, row.peerName);
      // The label moves with the faster peer, so the two vectors must run parallel. If the first
      // peer has no timing, another that ran takes its place.
      for (std::size_t i = 0; i < row.otherPeerNames.size(); ++i) {
        const Timing* other = Find(timings, row.otherPeerNames[i]);
        if (other != nullptr && (peer == nullptr || other->cpuSeconds < peer->cpuSeconds)) {
          peer = other;
          peerLabel = row.otherPeerLabels[i];
        }
      }
      const Timing* limit = row.limitName.empty() ? nullptr : Find(timings, row.limitName);
      if (mine == nullptr || (!row.peerName.empty() && peer == nullptr)) {
        time = "not run";
      } else {
        // With a batch of 400, an iteration of 800 us shows as 2.00 us. The ratios below can use
        // undivided times because the batch cancels out.
        const double ours = mine->cpuSeconds / row.batch;
        time = Duration(ours);
        if (peer != nullptr) {
          const double theirs = peer->cpuSeconds / row.batch;
          peerTime = Duration(theirs);
          ratio = theirs / ours;
        } else if (const auto show = mine->counters.find(kShowSeconds);
                   show != mine->counters.end()) {
          peerTime = Duration(show->second / row.batch);
          // 60 show seconds covered in 0.5 s of CPU time give 120x.
          ratio = show->second / mine->cpuSeconds;
        }
        if (limit != nullptr) {
          limitTime = Duration(limit->cpuSeconds / row.batch);
          // This ratio runs the other way from the speed-up: 3 us against a limit of 2 us is
          // 1.50x, and lower is better.
          limitRatio = mine->cpuSeconds / limit->cpuSeconds;
          limitRatioText = Format("%.2fx", *limitRatio);
        }
      }
    }
    if (ratio) ratioText = row.ratioText.empty() ? Ratio(*ratio) : row.ratioText;
    const std::optional<double> judged = row.goal.onLimit ? limitRatio : ratio;
    if (judged && row.goal.kind != Goal::Kind::None) {
      const bool ok = Meets(row.goal, *judged);
      met = ok ? "yes" : "**no**";
      // Only a judged miss clears this; a row without a ratio to judge prints "not measured" and
      // leaves the result alone.
      allMet = allMet && ok;
    } else if (row.goal.kind != Goal::Kind::None) {
      met = "not measured";
    }
    if (!note.empty()) met += " (" + note + ")";
    std::cout << "| " << row.label << " | " << time << " | " << peerLabel << " | " << peerTime
              << " | " << ratioText << " | " << row.limitLabel << " | " << limitTime << " | "
              << limitRatioText << " | " << (row.goal.text.empty() ? "-" : row.goal.text) << " | "
              << met << " |\n";
  }
  std::cout << "\nTimes are CPU time per operation, the least over the repetitions. Ratio: the "
               "peer's time over ours (speed-up), or for the show, show time over CPU time. "
               "Ours / limit: our time over the time of the least memory traffic the case "
               "must do.\n";
  return allMet;
}

}  // namespace bench
