// What annotating a run costs beside find: the spectra of a file annotated as
// `morvex-cli annotate` does, against the same queries (each precursor m/z with
// its fragment peaks, the same settings) given to find in one process, all at
// once as one request, and one by one as a script would; and the reader alone,
// as a share of the run. Side by side in one process, best of --repeat; the rate
// is spectra a second. bench/make_run_mzml.py makes the files.
//
//   build/bench/annotate_bench [--repeat 3] [--jobs 1,0] FILE -- ANNOTATE-OPTIONS...
//
// e.g. annotate_bench run.mzML -- --elements chnops.csv --ppm 5 --adduct '[M+H]+'
// (an --adduct, so that every query is the same ion in both; --jobs 0 is every
// core). The rows each way are counted and must agree.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/annotate_options.h"
#include "cli/find_command.h"
#include "cli/input_files.h"
#include "query/annotate_run.h"
#include "query/find_run.h"
#include "query/hit_csv.h"
#include "spectra/spectrum_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double best(int repeat, const std::function<void()>& run) {
    double least = 1e300;
    for (int r = 0; r < repeat; ++r) least = std::min(least, secondsOf(run));
    return least;
}

struct Queries {
    std::vector<double> masses;
    std::vector<std::shared_ptr<const results::MeasuredSpectrum>> msms;
};

// Every MS/MS spectrum with a precursor, as annotate makes its queries.
Queries readQueries(const std::string& file) {
    Queries q;
    auto reader = spectra::OpenSpectra(file);
    spectra::Spectrum s;
    fileio::Problem problem;
    for (spectra::ReadOutcome r; (r = reader->next(s, problem)) != spectra::ReadOutcome::End;) {
        if (r != spectra::ReadOutcome::Spectrum || s.msLevel == 1 || !s.precursorMz) continue;
        auto measured = std::make_shared<results::MeasuredSpectrum>();
        for (const spectra::Peak& p : s.peaks) measured->peaks.push_back({p.mz, p.intensity});
        q.masses.push_back(*s.precursorMz);
        q.msms.push_back(std::move(measured));
    }
    return q;
}

// Rows of a find formatted as annotate formats its own, and counted.
std::size_t findRows(const query::FindRequest& request) {
    const query::HitCsvWriter csv(request);
    std::size_t rows = 0;
    std::string text;
    query::BatchConsumer consumer;
    consumer.prepare = [&](query::HitBatch& batch) { csv.rows(batch, batch.text); };
    consumer.deliver = [&](query::HitBatch& batch) {
        rows += batch.size();
        batch.text.clear();
        return true;
    };
    const query::FindOutcome outcome = query::RunFind(request, consumer);
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "find refused: %s\n", outcome.error.c_str());
        std::exit(2);
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    // Each line as soon as it is measured: a run on a busy machine takes minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int repeat = 3;
    std::vector<unsigned> jobList = {1, 0};
    std::string file;
    std::vector<std::string> options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::atoi(argv[++i]);
        } else if (arg == "--jobs" && i + 1 < argc) {
            jobList.clear();
            for (const char* p = argv[++i]; *p;) {
                char* end = nullptr;
                jobList.push_back(static_cast<unsigned>(std::strtoul(p, &end, 10)));
                p = *end == ',' ? end + 1 : end;
            }
        } else if (arg == "--") {
            options.assign(argv + i + 1, argv + argc);
            break;
        } else {
            file = arg;
        }
    }
    if (file.empty() || options.empty()) {
        std::fprintf(stderr, "usage: annotate_bench [--repeat N] [--jobs 1,0] FILE -- ANNOTATE-OPTIONS...\n");
        return 2;
    }
    try {
        std::vector<std::string> parsed = options;
        parsed.push_back(file);
        cli::AnnotateOptions o = cli::ParseAnnotateOptions(parsed);
        std::vector<search::ElementRow> rows = cli::ReadElementSet(o.find.elementFile);
        query::AnnotateRequest annotate;
        annotate.settings = cli::RequestOf(std::move(o.find), std::move(rows));
        annotate.files = {file};
        if (annotate.settings.adducts.empty()) {
            std::fprintf(stderr, "give --adduct, so that find and annotate search the same ion\n");
            return 2;
        }
        Queries queries;
        const double readSeconds = best(repeat, [&] { queries = readQueries(file); });
        const double n = static_cast<double>(queries.masses.size());
        std::printf("%zu MS/MS spectra; the reader alone %.3f s\n", queries.masses.size(), readSeconds);
        std::printf("%-6s %12s %12s %12s %9s %9s %8s\n", "jobs", "annotate/s", "find all/s", "find 1by1/s",
                    "vs all", "vs 1by1", "reader");
        for (const unsigned jobs : jobList) {
            annotate.settings.jobs = jobs;
            std::size_t annotateRows = 0;
            const double annotateSeconds = best(repeat, [&] {
                annotateRows = 0;
                query::RunAnnotate(
                    annotate,
                    [&](const std::string& text) {
                        annotateRows += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
                        return true;
                    },
                    {});
            });
            query::FindRequest all = annotate.settings;
            all.masses = queries.masses;
            all.msms = queries.msms;
            std::size_t allRows = 0;
            const double allSeconds = best(repeat, [&] { allRows = findRows(all); });
            std::size_t oneRows = 0;
            const double oneSeconds = best(repeat, [&] {
                oneRows = 0;
                query::FindRequest one = annotate.settings;
                for (std::size_t q = 0; q < queries.masses.size(); ++q) {
                    one.masses = {queries.masses[q]};
                    one.msms = {queries.msms[q]};
                    oneRows += findRows(one);
                }
            });
            if (annotateRows != allRows + 1 || oneRows != allRows)
                std::fprintf(stderr, "rows differ: annotate %zu (with its header), find %zu, one by one %zu\n",
                             annotateRows, allRows, oneRows);
            std::printf("%-6u %12.0f %12.0f %12.0f %8.0f%% %8.0f%% %7.1f%%\n", jobs, n / annotateSeconds,
                        n / allSeconds, n / oneSeconds, 100.0 * allSeconds / annotateSeconds,
                        100.0 * oneSeconds / annotateSeconds, 100.0 * readSeconds / annotateSeconds);
        }
    } catch (const fileio::Problem& problem) {
        std::fprintf(stderr, "%s\n", problem.what.c_str());
        return 2;
    }
    return 0;
}
