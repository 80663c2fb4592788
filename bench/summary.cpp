/*
 * Turns measured figures into two printed tables and a pass or fail answer for each. Summary keeps
 * rows as they are added and works out ratio and result when asked, so Print and AllMet share the
 * same Ratio and Met. GrowthSummary instead reduces each curve to two slopes on adding and keeps
 * no points. A missing value travels as an empty optional: it prints as "-" and fails the check,
 * except on growth rows that are not judged.
 */
#include "bench/summary.h"

#include <cmath>

namespace bench {

namespace {

// Lies between 1 for a linear cost and about 3 for a quadratic one, leaving room for noise.
// GrowthSummary::Print writes this limit as the text "< 1.5", so the two must change together.
constexpr double kLinearLimit = 1.5;

// Least-squares slope over the points from `from` to `to`, both included. Points (1, 10), (2, 20),
// (3, 30) give d = 3 * 14 - 6 * 6 = 6 and a slope of (3 * 140 - 6 * 60) / 6 = 10.
std::optional<double> Slope(const std::vector<Point>& points, double from, double to) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const Point& p : points) {
    if (p.x < from || p.x > to) continue;
    n += 1;
    sx += p.x;
    sy += p.ns;
    sxx += p.x * p.x;
    sxy += p.x * p.ns;
  }
  const double d = n * sxx - sx * sx;
  // One point, or several at the same x, define no line; d would be the zero divisor.
  if (n < 2 || d == 0) return std::nullopt;
  return (n * sxy - sx * sy) / d;
}

// The format must take exactly one double. Results beyond 63 characters are cut.
std::string Printf(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Times come in as nanoseconds: 2500 gives "2.5 us", while 1536 bytes give "1.5 KiB".
std::string Format(double value, Unit unit) {
  if (unit == Unit::Bytes) {
    if (value >= 1024.0 * 1024) return Printf("%.1f MiB", value / (1024.0 * 1024));
    if (value >= 1024.0) return Printf("%.1f KiB", value / 1024);
    return Printf("%.0f B", value);
  }
  if (value >= 1e6) return Printf("%.3g ms", value / 1e6);
  if (value >= 1e3) return Printf("%.3g us", value / 1e3);
  return Printf("%.3g ns", value);
}

void Summary::Add(std::string figure, std::optional<double> ours, std::string baselineName,
                  std::optional<double> baseline, Target target, Unit unit, std::optional<double> ratio) {
  rows_.push_back({std::move(figure), ours, std::move(baselineName), baseline, target, unit, ratio});
}

std::optional<double> Summary::Ratio(const Row& row) {
  // A ratio given to Add takes precedence over the one computed from the two figures.
  if (row.ratio) return row.ratio;
  if (row.ours && row.baseline && *row.baseline > 0) return *row.ours / *row.baseline;
  return std::nullopt;
}

// Three answers: empty for no target, true for met, false for missed. A target whose figures are
// absent counts as missed.
std::optional<bool> Summary::Met(const Row& row) {
  switch (row.target.kind) {
    case Target::kNone: return std::nullopt;
    case Target::kRatioAtMost: {
      const std::optional<double> ratio = Ratio(row);
      return ratio && *ratio <= row.target.limit;
    }
    // Strictly below, unlike the ratio: exactly 10,000 ns misses a 10 us limit, whereas a ratio of
    // exactly 1.0 meets 1.0.
    case Target::kUnder: return row.ours && *row.ours < row.target.limit;
  }
  return std::nullopt;
}

void Summary::Print(std::FILE* out) const {
  std::fprintf(out, "\n%s\n", title_.c_str());
  std::fprintf(out, "%-66s %10s  %-26s %7s  %-14s %s\n", "figure", "ours", "baseline", "ratio", "target", "result");
  for (const Row& row : rows_) {
    const std::string ours = row.ours ? Format(*row.ours, row.unit) : "-";
    std::string baseline = "-";
    std::string ratio = "-";
    std::string target = "-";
    if (row.baseline) baseline = row.baselineName + " " + Format(*row.baseline, row.unit);
    if (std::optional<double> r = Ratio(row)) ratio = Printf("%.2f", *r);
    if (row.target.kind == Target::kRatioAtMost) target = Printf("ratio <= %.1f", row.target.limit);
    if (row.target.kind == Target::kUnder) {
      target = "< " + Format(row.target.limit, row.unit);
      // Without a baseline the ratio column shows the share of the limit used: 4200 ns of 10 us
      // prints 0.42.
      if (row.ours && !row.baseline) ratio = Printf("%.2f", *row.ours / row.target.limit);
    }
    const std::optional<bool> met = Met(row);
    const char* result = !met ? "" : *met ? "met" : "MISSED";
    std::fprintf(out, "%-66s %10s  %-26s %7s  %-14s %s\n", row.figure.c_str(), ours.c_str(), baseline.c_str(),
                 ratio.c_str(), target.c_str(), result);
  }
}

bool Summary::AllMet() const {
  for (const Row& row : rows_) {
    // Applies to rows without a target too, so a benchmark that did not run cannot go unnoticed.
    if (!row.ours) return false;
    if (std::optional<bool> met = Met(row); met && !*met) return false;
  }
  return true;
}

void GrowthSummary::Add(std::string curve, const std::vector<Point>& points, double min, double mid, double max,
                        bool judged) {
  rows_.push_back({std::move(curve), Slope(points, min, mid), Slope(points, mid, max), judged});
}

void GrowthSummary::Print(std::FILE* out) const {
  std::fprintf(out, "\n%s\n", title_.c_str());
  std::fprintf(out, "%-66s %14s %14s %7s  %-14s %s\n", "curve", "first half", "second half", "ratio", "target",
               "result");
  for (const Row& row : rows_) {
    std::string first = row.first ? Printf("%.4g ns/unit", *row.first) : "-";
    std::string second = row.second ? Printf("%.4g ns/unit", *row.second) : "-";
    std::string ratio = "-";
    // A judged curve starts as missed and has to earn "met", so absent slopes or a first slope of
    // zero or less stay missed.
    const char* result = row.judged ? "MISSED" : "";
    if (row.first && row.second && *row.first > 0) {
      const double r = *row.second / *row.first;
      ratio = Printf("%.2f", r);
      if (row.judged && r < kLinearLimit) result = "met";
    }
    std::fprintf(out, "%-66s %14s %14s %7s  %-14s %s\n", row.curve.c_str(), first.c_str(), second.c_str(),
                 ratio.c_str(), row.judged ? "< 1.5" : "-", result);
  }
}

bool GrowthSummary::AllMet() const {
  for (const Row& row : rows_) {
    if (!row.judged) continue;
    // The same conditions as in Print, written the other way round; keep both in step, or the
    // table and the exit status will disagree.
    if (!row.first || !row.second || *row.first <= 0 || *row.second / *row.first >= kLinearLimit) return false;
  }
  return true;
}

}  // namespace bench
