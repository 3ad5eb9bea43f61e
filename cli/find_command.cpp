#include "cli/find_command.h"

#include <filesystem>
#include <memory>
#include <new>
#include <ostream>
#include <string_view>

#include "cli/find_options.h"
#include "cli/hit_output.h"
#include "cli/input_files.h"
#include "compounds/databases.h"
#include "cli/progress_line.h"
#include "fileio/atomic_write.h"
#include "fileio/problem.h"
#include "query/find_run.h"
#include "query/hit_csv.h"
#include "query/real_text.h"
#include "search/search_setup.h"
#include "fileio/shown_text.h"

namespace {

using cli::FindOptions;
using fileio::Problem;

}  // namespace

query::FindRequest cli::RequestOf(FindOptions&& options, std::vector<search::ElementRow> rows) {
    query::FindRequest request = std::move(options.request);
    request.elements = std::move(rows);
    return request;
}

std::shared_ptr<const compounds::KnownCompounds> cli::ReadDatabases(const std::vector<std::string>& databases,
                                                                    std::vector<std::string>& notes) {
    if (databases.empty()) return nullptr;
    compounds::LoadedDatabases loaded = compounds::LoadDatabases(databases);
    if (loaded.problem) throw Problem{"--database " + loaded.problem->what, "--database"};
    notes = std::move(loaded.notes);
    return loaded.known;
}

namespace {

std::string massText(double mass, bool exact) {
    char text[query::FixedTextBound(6)];
    const char* end = exact ? query::WriteShortest(text, mass) : query::WriteFixed(text, mass, 6);
    return std::string(text, static_cast<std::size_t>(end - text));
}

// The rows of text (one line a hit) up to and without the (n+1)th.
std::string_view firstRows(std::string_view text, std::size_t n) {
    std::size_t end = 0;
    for (std::size_t row = 0; row < n && end < text.size(); ++row) {
        const std::size_t newline = text.find('\n', end);
        end = newline == std::string_view::npos ? text.size() : newline + 1;
    }
    return text.substr(0, end);
}

}  // namespace

int RunFindCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return RunFindCommand(args, out, err, {});
}

int RunFindCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::function<bool()>& interrupted) {
    return RunFindCommand(args, nullptr, out, err, interrupted, false);
}

int RunFindCommand(const std::vector<std::string>& args, std::istream* in, std::ostream& out, std::ostream& err,
                   const std::function<bool()>& interrupted, bool errIsTerminal) {
    try {
        FindOptions options = cli::ParseFindOptions(args, in);
        if (options.help) return cli::PrintText(out, err, "morvex-cli find", cli::FindCommandHelp());
        std::vector<search::ElementRow> rows = cli::ReadElementSet(options.elementFile);
        // Only the request is moved out of the options; the output settings stay.
        query::FindRequest request = cli::RequestOf(std::move(options), std::move(rows));
        std::vector<std::string> databaseNotes;
        request.known = cli::ReadDatabases(request.databases, databaseNotes);
        const query::HitCsvWriter csv(request, options.separator);
        cli::HitOutput output(out, err, options.output);
        cli::ProgressLine progress(err, request.masses.size(), errIsTerminal && !options.quiet);
        // The hits are written as they come, so memory stays flat however many
        // there are; RunFind checks every mass first, so a refused search still
        // leaves stdout empty.
        std::size_t hitsWritten = 0;
        bool boundReached = false;
        // --sort without --top holds every hit of a mass until all are found and
        // sorted: past the bound the run stops and says how to go on, rather than
        // take the machine's memory.
        const bool holdsEvery = request.sort != query::SortKey::None && request.top == 0;
        bool sortBoundReached = false;
        query::BatchConsumer consumer;
        consumer.begin = [&] {
            std::string header;
            csv.header(header);
            return output.write(header);
        };
        consumer.prepare = [&csv](query::HitBatch& batch) { csv.rows(batch, batch.text); };
        consumer.searching = [&](std::size_t held) {
            if (holdsEvery && held > cli::kMaxSortedHits) sortBoundReached = true;
        };
        consumer.deliver = [&](query::HitBatch& batch) {
            // The first hits of a sort stopped at its bound would pass for the best.
            if (sortBoundReached) return false;
            if (options.maxHits != 0 && batch.size() > options.maxHits - hitsWritten) {
                // One hit past the bound: the first ones are written, the search ends.
                boundReached = true;
                output.write(firstRows(batch.text, options.maxHits - hitsWritten));
                hitsWritten = options.maxHits;
                return false;
            }
            hitsWritten += batch.size();
            progress.delivered(batch.size(), batch.endsQuery);
            return output.write(batch.text);
        };
        const query::FindOutcome outcome =
            query::RunFind(request, consumer, [&] { return sortBoundReached || (interrupted && interrupted()); });
        progress.finish();
        if (!outcome.error.empty()) throw Problem{outcome.error, {}};
        if (sortBoundReached) {
            err << "morvex-cli find: --sort without --top holds every hit of a mass until they are sorted, and --mass "
                << massText(request.masses[outcome.stoppedAt], request.exact) << " has more than " << cli::kMaxSortedHits << " hits"
                << " (some " << cli::kMaxSortedHits * cli::kSortedHitBytes / 1000000
                << " MB or more): give --top N to keep the first N hits of each mass, or leave out --sort to "
                   "have them as they are found; the hits of the masses before it are "
                << (options.output.empty() ? "printed" : "not written") << "\n";
            return 1;
        }
        if (outcome.deliveryFailed && !boundReached) return 1;
        if (!output.finish()) return 1;
        // After the results, so that a terminal shows them below the table.
        for (const std::string& note : databaseNotes) err << "morvex-cli find: database " << note << '\n';
        if (boundReached) {
            err << "morvex-cli find: stopped at --max-hits " << options.maxHits << ": the first " << options.maxHits
                << " hits are written, and the search had more\n";
            return 1;
        }
        if (outcome.stopped) {
            err << "morvex-cli find: interrupted at --mass " << massText(request.masses[outcome.stoppedAt], request.exact)
                << "; the hits found until then are " << (options.output.empty() ? "printed" : "written") << "\n";
            return 130;
        }
        return 0;
    } catch (const Problem& problem) {
        // The message may quote a file's bytes or a typed value: shown as
        // valid UTF-8 with no terminal commands.
        err << "morvex-cli find: " << fileio::ShownText(problem.what) << '\n';
        return 2;
    } catch (const std::bad_alloc&) {
        // Whatever was printed before stays; the status says it is not all.
        err << "morvex-cli find: there is not enough memory to finish; the output is incomplete\n";
        return 1;
    }
}
