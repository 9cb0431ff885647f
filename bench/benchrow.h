#pragma once

// One printed row of a bench: the same work run several times, each run's
// time next to the floor of that run (a true lower bound of the work), and
// the row as time ÷ floor, so a ratio above 1 is what the program adds. The
// median run stands for the row, with the least and the most beside it. A
// failed run fails the row: it prints why, never a ratio.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace bench
{

constexpr int benchRuns = 3;

class BenchRow
{
  public:
    // `against` names what the time is divided by: "floor" for a true lower
    // bound, another word for an estimate that is none.
    explicit BenchRow(std::string name, std::string against = "floor")
        : name_(std::move(name)), against_(std::move(against))
    {
    }

    void add(double ms, double floorMs) { runs_.push_back({ms, floorMs}); }
    void fail(const std::string& why)
    {
        if (failure_.empty())
            failure_ = why;
    }
    bool failed() const { return !failure_.empty(); }
    // A row passes with at least one run and no failure; a bench whose rows
    // did not all pass exits non-zero.
    bool passed() const { return !failed() && !runs_.empty(); }
    int runs() const { return int(runs_.size()); }

    void print() const
    {
        if (failed() || runs_.empty()) {
            std::printf("%-26s FAILED: %s\n", name_.c_str(), failed() ? failure_.c_str() : "no run");
            return;
        }
        std::vector<Run> sorted = runs_;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Run& a, const Run& b) { return a.ratio() < b.ratio(); });
        const Run& median = sorted[sorted.size() / 2];
        std::printf("%-26s time/%s %.2f (min %.2f, max %.2f, %zu runs): %.0f ms, %s %.0f ms\n", name_.c_str(),
                    against_.c_str(), median.ratio(), sorted.front().ratio(), sorted.back().ratio(),
                    sorted.size(), median.ms, against_.c_str(), median.floorMs);
    }

  private:
    struct Run {
        double ms;
        double floorMs;
        double ratio() const { return ms / floorMs; }
    };

    std::string name_;
    std::string against_;
    std::vector<Run> runs_;
    std::string failure_;
};

} // namespace bench
