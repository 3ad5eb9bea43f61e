#include "cli/annotate_command.h"

#include <new>
#include <ostream>

#include "cli/annotate_options.h"
#include "cli/find_command.h"
#include "cli/input_files.h"
#include "fileio/problem.h"
#include "fileio/shown_text.h"
#include "query/annotate_run.h"

int RunAnnotateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const std::function<bool()>& interrupted) {
    try {
        cli::AnnotateOptions options = cli::ParseAnnotateOptions(args);
        if (options.help) return cli::PrintText(out, err, "morvex-cli annotate", cli::AnnotateCommandHelp());
        std::vector<search::ElementRow> rows = cli::ReadElementSet(options.find.elementFile);
        query::AnnotateRequest request;
        std::vector<std::string> databaseNotes;
        std::shared_ptr<const compounds::KnownCompounds> known = cli::ReadDatabases(options.find.request.databases, databaseNotes);
        request.settings = cli::RequestOf(std::move(options.find), std::move(rows));
        request.settings.known = std::move(known);
        request.files = std::move(options.files);
        request.separator = options.find.separator;
        bool writeFailed = false;
        const auto write = [&](const std::string& text) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            writeFailed = !out;
            return !writeFailed;
        };
        // A skipped spectrum is said as it is met, and the run goes on.
        const auto skip = [&](const fileio::Problem& problem) {
            err << "morvex-cli annotate: " << fileio::ShownText(problem.what) << '\n';
        };
        const query::AnnotateOutcome outcome = query::RunAnnotate(request, write, skip, interrupted);
        out.flush();
        for (const std::string& note : databaseNotes) err << "morvex-cli annotate: database " << note << '\n';
        if (outcome.deliveryFailed || writeFailed || !out) {
            err << "morvex-cli annotate: the results could not be written to standard output\n";
            return 1;
        }
        if (outcome.stopped) {
            err << "morvex-cli annotate: interrupted; the rows found until then are printed\n";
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
