// A progress bar on standard error for runs of many pictures: drawn only on a terminal, and
// only once the run has lasted longer than a moment, so that quick runs and logs stay clean.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace pvtool {

class ProgressBar {
public:
    // total: the number of steps; label: shown before the bar.
    ProgressBar(std::string label, int64_t total);
    // Clears the bar's line when one was drawn.
    ~ProgressBar();
    ProgressBar(const ProgressBar &) = delete;
    ProgressBar &operator=(const ProgressBar &) = delete;

    // Reports that done of total steps are finished.
    void Update(int64_t done);

private:
    std::string label_;
    int64_t total_;
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace pvtool
