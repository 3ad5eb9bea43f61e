// morvex-cli find's peak memory follows what it shows, not the numbers typed: a
// huge mass, a wide mass of which only the top hit is printed, a long peak list.
// Measured as the process's peak resident memory against a generous bound;
// held to no bound, these finds took 1.7 GB, 280 MB and 180 MB; a sort of every
// hit of a mass is stopped past cli::kMaxSortedHits.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/cli/child_process.h"
#include "tests/test_helpers.h"

namespace {

// Under AddressSanitizer the process also holds the sanitizer's shadow memory and
// its quarantine of freed blocks (256 MB by default), which would swamp the
// bounds; there the finds still run and are checked, their memory is not.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Masses from 40 u up in steps of 0.0001 u: most find a hit or none.
std::string peakList(std::size_t masses) {
    std::string text;
    text.reserve(masses * 12);
    for (std::size_t i = 0; i < masses; ++i) text += test_helpers::PrintfFixed(40.0 + 1e-4 * static_cast<double>(i), 4) + '\n';
    return text;
}

TEST(CliMemory, PeakMemoryFollowsTheWorkShown) {
    const test_helpers::ScratchDir scratch;
    const std::string chno = scratch.write("chno.csv", "Carbon,4,12.000000,0,-1\nHydrogen,1,1.007825,0,-1\n"
                                                       "Nitrogen,3,14.003074,0,-1\nOxygen,2,15.994915,0,-1\n");
    const std::string peaks = scratch.write("peaks.txt", peakList(300000));
    const struct Case {
        const char* what;
        std::vector<std::string> args;
        int signal;  // sent once caught; 0 runs to the end
        int status;
        long boundMegabytes;
    } cases[] = {
        // one prefix per count of carbon (8 million) was made before the
        // search began, on every thread count above one
        {"a huge mass on four threads", {"-m", "1e8", "--jobs", "4"}, SIGINT, 130, 200},
        // 7 million hits kept to print one
        {"--top 1 of a wide mass", {"-m", "5000", "--ppm", "100", "--all", "--top", "1", "--jobs", "4"}, 0, 0, 64},
        // a planned search per mass, all made before the first was searched
        {"300,000 masses", {"--peaks", peaks, "--jobs", "4"}, 0, 0, 100},
        // 12 million hits held to be sorted: stopped past 10 million, naming --top
        {"--sort without --top of a wide mass", {"-m", "6000", "--ppm", "300", "--all", "--sort", "mass", "--jobs", "4"},
         0, 1, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"find", "-e", chno};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const child_process::Finished run = child_process::Run(MORVEX_CLI, args, scratch.path("err.txt"), c.signal);
        ASSERT_TRUE(run.caught);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, c.status) << test_helpers::ReadFile(scratch.path("err.txt"));
        EXPECT_EQ(run.out.rfind("Measured Mass,", 0), 0u);
        if (!kSanitized) {
            EXPECT_LT(run.peakKilobytes, c.boundMegabytes * 1024) << "peak " << run.peakKilobytes / 1024 << " MB";
        }
    }
}

}  // namespace
