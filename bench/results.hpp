// The benchmark table: which measured case is compared with which peer, the goal of each
// comparison, and the reporter that collects the timings while Google Benchmark runs them.
// A case's time is its least CPU time per operation over the repetitions (the least is the
// figure least disturbed by other work on a shared machine).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// The counter a show case reports: show seconds covered per iteration.
inline constexpr const char* kShowSeconds = "show_s";

// A goal on a row's ratio (the peer's time over ours), or with `onLimit` on our time over the
// physical limit's.
struct Goal {
  enum class Kind { None, AtLeast, AtMost };
  Goal() {}
  Goal(Kind k, double v, std::string t, bool l = false)
      : kind(k), value(v), text(std::move(t)), onLimit(l) {}
  Kind kind = Kind::None;
  double value = 0;
  std::string text;  // how the table states it
  bool onLimit = false;
};
Goal AtLeast(double value, std::string text);
Goal AtMost(double value, std::string text);
// Our time at most `times` the limit's.
Goal LimitAtMost(double times, std::string text);

// One line of the table. Timed rows name their benchmarks; measured rows carry their figures.
struct Row {
  std::string group{};
  std::string label{};
  // Timed: the case's benchmark and its peer's; `batch` operations per iteration on both sides.
  std::string caseName{};
  std::string peerName{};  // empty for a show case, whose peer is the show time it covers
  int batch = 1;
  std::string peerLabel{};
  // Other calls that do the peer's work: the fastest of all is the row's peer.
  std::vector<std::string> otherPeerNames{};
  std::vector<std::string> otherPeerLabels{};
  // The physical limit: the least memory traffic the case must do (the bytes it must write and
  // read, by memset or memcpy or plain stores), timed as a case of its own.
  std::string limitName{};
  std::string limitLabel{};
  Goal goal{};
  // Measured rows (caseName empty): the figures as text, and the ratio when there is one.
  std::string valueText{};
  std::optional<double> ratio{};
  std::string ratioText{};  // how to show `ratio`, when not as a speed-up
  std::string note{};       // why a figure is missing, or what it means
};

class Table {
 public:
  void Add(Row row) { rows_.push_back(std::move(row)); }
  // Registers a benchmark and returns it for further settings.
  template <class F>
  benchmark::internal::Benchmark* Register(const std::string& name, F&& f) {
    return benchmark::RegisterBenchmark(name.c_str(), std::forward<F>(f));
  }
  const std::vector<Row>& rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};

struct Timing {
  double cpuSeconds = 0;  // per iteration, least over the repetitions
  std::map<std::string, double> counters;
};

// Collects every run's timing and prints a progress line per run to stderr.
class Collector : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  const std::map<std::string, Timing>& timings() const { return timings_; }

 private:
  std::map<std::string, Timing> timings_;
};

// printf-style text of a figure (at most 255 characters), the format checked by the compiler.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

// The table as Markdown; returns false when a goal was missed.
bool PrintTable(const Table& table, const std::map<std::string, Timing>& timings);

}  // namespace bench
