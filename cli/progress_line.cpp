#include "cli/progress_line.h"

#include <cmath>
#include <cstdio>

namespace cli {

namespace {

// Before this the run is short enough to need no line.
constexpr std::chrono::milliseconds kFirstDraw{1000};
constexpr std::chrono::milliseconds kRedraw{250};

std::string duration(double seconds) {
    const long long s = std::llround(seconds);
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    return std::to_string(s / 3600) + " h " + std::to_string(s / 60 % 60) + " min";
}

}  // namespace

std::string ProgressText(std::size_t massesDone, std::size_t masses, std::size_t hits, double seconds,
                         const ProgressWords& words) {
    const bool known = masses > 0;
    const std::size_t counted = known ? masses : massesDone;
    std::string text = std::to_string(massesDone) + (known ? " of " + std::to_string(masses) : std::string()) + " " +
                       (counted == 1 ? words.one : words.many) + ", " + std::to_string(hits) +
                       (hits == 1 ? " hit" : " hits");
    const auto rateText = [&] {
        const double rate = static_cast<double>(massesDone) / seconds;
        char number[32];
        std::snprintf(number, sizeof number, "%.*f", rate < 10 ? 1 : 0, rate);
        return std::string(number) + " " + words.many + "/s";
    };
    if (!known && massesDone > 0 && seconds > 0.0) return text + ", " + rateText() + ", " + duration(seconds) + " so far";
    if (massesDone == 0 || massesDone >= masses || !(seconds > 0.0))
        return text + ", " + duration(seconds) + " so far";
    const double rate = static_cast<double>(massesDone) / seconds;
    return text + ", " + rateText() + ", about " + duration(static_cast<double>(masses - massesDone) / rate) + " left";
}

ProgressLine::ProgressLine(std::ostream& err, std::size_t masses, bool shown, ProgressWords words)
    : err_(err), masses_(masses), words_(words) {
    if (!shown) return;
    drawer_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, kFirstDraw, [this] { return stopping_; })) return;
        while (!stopping_) {
            draw();
            wake_.wait_for(lock, kRedraw, [this] { return stopping_; });
        }
    });
}

ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::delivered(std::size_t hits, bool endsMass) {
    hits_.fetch_add(hits, std::memory_order_relaxed);
    if (endsMass) done_.fetch_add(1, std::memory_order_relaxed);
}

void ProgressLine::draw() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // "\r" and "erase to the end of the line": the new text stands where the old did.
    err_ << "\r" << words_.command << ": " << ProgressText(done_.load(), masses_, hits_.load(), seconds, words_)
         << "\033[K" << std::flush;
    drawn_ = true;
}

void ProgressLine::finish() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (drawer_.joinable()) drawer_.join();
    if (drawn_) {
        err_ << "\r\033[K" << std::flush;
        drawn_ = false;
    }
}

}  // namespace cli

namespace cli {

void ProgressLine::say(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (drawn_) {
        err_ << "\r\033[K";
        drawn_ = false;
    }
    err_ << line << std::flush;
}

}  // namespace cli
