// The summary tables that kade_bench and kade_runs print after their runs:
// one row per figure with its baseline or target, the ratio and whether the
// target is met.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace bench {

enum class Unit { Nanoseconds, Bytes };

struct Target {
  enum Kind { kNone, kRatioAtMost, kUnder } kind = kNone;
  double limit = 0;

  static Target None() { return {}; }
  // ours / baseline <= limit
  static Target RatioAtMost(double limit) { return {kRatioAtMost, limit}; }
  // ours < limit, in the row's unit
  static Target Under(double limit) { return {kUnder, limit}; }
};

class Summary {
 public:
  explicit Summary(std::string title) : title_(std::move(title)) {}
  // ratio, when given, stands for ours / baseline (a median of paired
  // ratios, say).
  void Add(std::string figure, std::optional<double> ours, std::string baselineName, std::optional<double> baseline,
           Target target, Unit unit = Unit::Nanoseconds, std::optional<double> ratio = std::nullopt);
  void Print(std::FILE* out) const;
  // Every figure was measured and every target met.
  bool AllMet() const;

 private:
  struct Row {
    std::string figure;
    std::optional<double> ours;
    std::string baselineName;
    std::optional<double> baseline;
    Target target;
    Unit unit;
    std::optional<double> ratio;
  };
  static std::optional<double> Ratio(const Row& row);
  static std::optional<bool> Met(const Row& row);
  std::string title_;
  std::vector<Row> rows_;
};

struct Point {
  double x;
  double ns;
};

// Whether a cost curve grows linearly: the least-squares slope over the
// points from mid to max, divided by the slope over the points from min to
// mid. About 1 for a linear cost, about 3 for a quadratic one; the target
// is below 1.5.
class GrowthSummary {
 public:
  explicit GrowthSummary(std::string title) : title_(std::move(title)) {}
  // judged false: the ratio is shown without a target.
  void Add(std::string curve, const std::vector<Point>& points, double min, double mid, double max, bool judged = true);
  void Print(std::FILE* out) const;
  bool AllMet() const;

 private:
  struct Row {
    std::string curve;
    std::optional<double> first;  // ns per unit of x
    std::optional<double> second;
    bool judged;
  };
  std::string title_;
  std::vector<Row> rows_;
};

// "12.3 us", "4.56 ms", "3.1 MiB".
std::string Format(double value, Unit unit);

}  // namespace bench
