// Drawing the progress bar: one line, rewritten in place with a carriage return.
#include "common/progress_bar.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace pvtool {

namespace {

constexpr int kBarWidth = 40;
// Runs shorter than this never show a bar.
constexpr std::chrono::milliseconds kMoment{500};

}  // namespace

ProgressBar::ProgressBar(std::string label, int64_t total)
    : label_(std::move(label)),
      total_(total > 0 ? total : 1),
      terminal_(isatty(STDERR_FILENO) != 0),
      start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() {
    if (shown_) std::fprintf(stderr, "\r\033[K");
}

void ProgressBar::Update(int64_t done) {
    if (!terminal_) return;
    if (!shown_ && std::chrono::steady_clock::now() - start_ < kMoment) return;
    const int filled = static_cast<int>(kBarWidth * done / total_);
    shown_ = true;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    std::fprintf(stderr, "\r%s [%s] %3d%%", label_.c_str(), bar.c_str(),
                 static_cast<int>(100 * done / total_));
    std::fflush(stderr);
}

}  // namespace pvtool
