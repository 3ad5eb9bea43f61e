// The progress of a long find on a terminal: one line on standard error, redrawn
// in place, with the masses done of all, the hits, the rate and the time left.
// It appears only once the run has taken a second, and is wiped before anything
// else is written there; without a terminal nothing is drawn at all.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace cli {

// What a line counts, and the command that draws it.
struct ProgressWords {
    const char* command = "morvex-cli find";
    const char* one = "mass";
    const char* many = "masses";
};

// The line's text: "3 of 120 masses, 12345 hits, 2.5 masses/s, about 47 s left".
// With one mass (or none done yet) there is no rate to tell the time left from:
// the hits and the time taken. A total of 0 is one not known (the spectra of
// files read as they are searched): "3 spectra, 12 hits, 2.5 spectra/s, 1 s so far".
std::string ProgressText(std::size_t massesDone, std::size_t masses, std::size_t hits, double seconds,
                         const ProgressWords& words = {});

class ProgressLine {
public:
    // shown: whether to draw at all (standard error is a terminal, no --quiet).
    ProgressLine(std::ostream& err, std::size_t masses, bool shown, ProgressWords words = {});
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // From the thread that writes the hits: one batch of `hits`, the last of its
    // mass when `endsMass`.
    void delivered(std::size_t hits, bool endsMass);
    // Stops drawing and wipes the line; called before the command's own messages.
    void finish();
    // A line of the command's own while the run goes on: the progress line is
    // wiped first and drawn again after it.
    void say(const std::string& line);

private:
    void draw();

    std::ostream& err_;
    const std::size_t masses_;
    const ProgressWords words_;
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> hits_{0};
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool drawn_ = false;
    std::thread drawer_;
};

}  // namespace cli
