#include "cli/annotate_command.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>
#include <ostream>

#include "cli/annotate_options.h"
#include "cli/find_command.h"
#include "cli/hit_output.h"
#include "cli/input_files.h"
#include "cli/progress_line.h"
#include "fileio/problem.h"
#include "fileio/shown_text.h"
#include "morvex_version.h"
#include "query/annotate_mztab.h"
#include "query/annotate_run.h"

namespace {

// The settings that made the file, as mzTab-M's software settings say them.
std::vector<std::string> settingsOf(const std::vector<std::string>& args) {
    std::vector<std::string> settings;
    std::string words;
    for (const std::string& arg : args) words += (words.empty() ? "" : " ") + arg;
    settings.push_back("morvex-cli annotate " + words);
    return settings;
}

// Counts the rows (one a line) of a spectrum's text on their way to the sink.
class CountedSink : public query::AnnotateSink {
public:
    CountedSink(query::AnnotateSink& sink, cli::ProgressLine& progress) : sink_(sink), progress_(progress) {}
    void prepare(const query::AnnotatedSpectrum& spectrum, const query::FindRequest& find,
                 const query::HitBatch& hits, std::string& text) const override {
        sink_.prepare(spectrum, find, hits, text);
    }
    bool begin(const query::FindRequest& first) override { return sink_.begin(first); }
    bool spectrum(const query::AnnotatedSpectrum& spectrum, const query::FindRequest& find, std::string& text,
                  std::vector<query::HitBatch>& hits) override {
        progress_.delivered(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), true);
        return sink_.spectrum(spectrum, find, text, hits);
    }

private:
    query::AnnotateSink& sink_;
    cli::ProgressLine& progress_;
};

}  // namespace

int RunAnnotateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const std::function<bool()>& interrupted, bool errIsTerminal) {
    try {
        cli::AnnotateOptions options = cli::ParseAnnotateOptions(args);
        if (options.help) return cli::PrintText(out, err, "morvex-cli annotate", cli::AnnotateCommandHelp());
        std::vector<search::ElementRow> rows = cli::ReadElementSet(options.find.elementFile);
        query::AnnotateRequest request;
        std::vector<std::string> databaseNotes;
        std::shared_ptr<const compounds::KnownCompounds> known = cli::ReadDatabases(options.find.request.databases, databaseNotes);
        const std::string outputPath = options.find.output;
        const bool mzTab = options.find.mzTab;
        const bool progressShown = (errIsTerminal || options.progress) && !options.find.quiet;
        request.settings = cli::RequestOf(std::move(options.find), std::move(rows));
        request.settings.known = std::move(known);
        request.files = std::move(options.files);
        request.separator = options.find.separator;
        cli::HitOutput output(out, err, outputPath, "morvex-cli annotate");
        cli::ProgressLine progress(err, 0, progressShown, {"morvex-cli annotate", "spectrum", "spectra"});
        // A skipped spectrum is said in its place, and the run goes on.
        const auto skip = [&](const fileio::Problem& problem) {
            progress.say("morvex-cli annotate: " + fileio::ShownText(problem.what) + "\n");
        };
        const std::function<bool(const std::string&)> write = [&](const std::string& text) {
            return output.write(text);
        };
        const auto writeView = [&](std::string_view text) { return output.write(text); };
        query::CsvSink csv(request.separator, write);
        std::optional<query::MzTabSink> tab;
        if (mzTab) tab.emplace(request, query::MzTabSoftware{kMorvexVersion, settingsOf(args)});
        CountedSink counted(tab ? static_cast<query::AnnotateSink&>(*tab) : csv, progress);
        query::AnnotateOutcome outcome;
        try {
            outcome = query::RunAnnotate(request, counted, skip, interrupted);
        } catch (const fileio::Problem&) {
            // A file that cannot be read on ends the run: on standard output the
            // spectra before it stay written (mzTab-M whole, with them alone); a
            // file named by --output is left as it was.
            progress.finish();
            if (outputPath.empty()) {
                if (tab) tab->finish(writeView);
                output.finish();
            }
            throw;
        }
        progress.finish();
        bool written = !outcome.deliveryFailed;
        if (written && tab) written = tab->finish(writeView);
        written = written && output.finish();
        for (const std::string& note : databaseNotes) err << "morvex-cli annotate: database " << note << '\n';
        if (!written) return 1;  // HitOutput has said why
        if (outcome.stopped) {
            err << "morvex-cli annotate: interrupted; the rows found until then are "
                << (outputPath.empty() ? "printed" : "written") << "\n";
            return 130;
        }
        if (outcome.skipped > 0) {
            err << "morvex-cli annotate: " << outcome.skipped << " of " << outcome.skipped + outcome.annotated
                << " spectra were skipped\n";
            return 3;
        }
        return 0;
    } catch (const fileio::Problem& problem) {
        err << "morvex-cli annotate: " << fileio::ShownText(problem.what) << '\n';
        return 2;
    } catch (const std::bad_alloc&) {
        err << "morvex-cli annotate: there is not enough memory to finish; the output is incomplete\n";
        return 1;
    }
}
