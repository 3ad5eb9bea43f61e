#include "query/annotate_run.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "chemistry/measured_peaks.h"
#include "query/csv_field.h"
#include "query/find_run.h"
#include "query/ordered_work.h"
#include "query/hit_csv.h"
#include "query/real_text.h"
#include "spectra/spectrum_reader.h"

namespace query {

namespace {

using Measured = std::shared_ptr<const results::MeasuredSpectrum>;

std::shared_ptr<const results::MeasuredSpectrum> measuredOf(const spectra::Spectrum& spectrum) {
    auto measured = std::make_shared<results::MeasuredSpectrum>();
    measured->peaks.reserve(spectrum.peaks.size());
    for (const spectra::Peak& p : spectrum.peaks) measured->peaks.push_back({p.mz, p.intensity});
    return measured;
}

// The adduct a spectrum's polarity and charge stand for when none is given:
// the protonated or deprotonated molecule, with as many protons as charges.
std::optional<search::Adduct> defaultAdduct(const spectra::Spectrum& s) {
    const int z = s.precursorCharge > 0 ? s.precursorCharge : 1;
    if (s.polarity == spectra::Polarity::Unknown) return std::nullopt;
    const bool positive = s.polarity == spectra::Polarity::Positive;
    const std::string protons = z == 1 ? "H" : std::to_string(z) + "H";
    const std::string text = std::string("[M") + (positive ? "+" : "-") + protons + "]" +
                             (z == 1 ? "" : std::to_string(z)) + (positive ? "+" : "-");
    search::AdductParse parse = search::ParseAdduct(text);
    return parse.adduct;
}

// One spectrum of the run in file order: a query, or what is told of a
// spectrum that cannot be one, or the fault that ends the run there.
struct Job {
    enum class Kind { Query, Skip, Fault } kind = Kind::Query;
    fileio::Problem problem;     // Skip
    std::exception_ptr fault;    // Fault
    // Query: the spectrum and its search.
    AnnotatedSpectrum spectrum;
    Measured msms;
    Measured survey;             // the MS1 scan before it, when the run scores them
    std::vector<search::Adduct> adducts;
    std::string name;            // the spectrum in messages
    // Its outcome: the rows, or why the settings do not fit it.
    std::string rows;
    std::vector<HitBatch> hits;  // when the sink keeps them
    std::string error;
    bool stopped = false;        // cut short by a stop: its rows are not whole
};

// The spectra of the files in order, each made into a job.
class JobSource {
public:
    explicit JobSource(const AnnotateRequest& request) : request_(request) {}

    bool next(Job& job) {
        try {
            return nextJob(job);
        } catch (const fileio::Problem&) {
            // Told in its place, after the rows of the spectra before it.
            job.kind = Job::Kind::Fault;
            job.fault = std::current_exception();
            file_ = request_.files.size();
            return true;
        }
    }

private:
    bool nextJob(Job& job) {
        for (;;) {
            if (!reader_) {
                if (file_ >= request_.files.size()) return false;
                reader_ = spectra::OpenSpectra(request_.files[file_]);
                surveys_ = reader_->format() == spectra::Format::MzML || reader_->format() == spectra::Format::MzXML;
                lastSurvey_.reset();
            }
            const spectra::ReadOutcome read = reader_->next(spectrum_, problem_);
            if (read == spectra::ReadOutcome::End) {
                reader_.reset();
                ++file_;
                continue;
            }
            if (read == spectra::ReadOutcome::Skipped) return skip(job, problem_);
            if (spectrum_.msLevel == 1) {
                if (surveys_ && !spectrum_.peaks.empty()) lastSurvey_ = measuredOf(spectrum_);
                continue;
            }
            if (spectrum_.msLevel == 0 && !spectrum_.precursorMz) continue;  // a text scan: nothing to annotate
            const std::string where = spectra::SpectrumWhere(request_.files[file_], spectrum_);
            if (!spectrum_.precursorMz) return skip(job, {where + ": has no precursor m/z; skipped", where});
            std::vector<search::Adduct> adducts = request_.settings.adducts;
            if (adducts.empty()) {
                auto adduct = defaultAdduct(spectrum_);
                if (!adduct) return skip(job, {where + ": the file does not say its polarity; give --adduct", where});
                adducts.push_back(std::move(*adduct));
            }
            // Whether the isotope columns are there is the first query's to say: the
            // header cannot change after it.
            if (!scoreSurveys_) scoreSurveys_ = surveys_ && lastSurvey_ != nullptr;
            if (*scoreSurveys_ && !lastSurvey_)
                return skip(job, {where + ": has no MS1 scan before it to take its isotope pattern from; skipped", where});
            job.kind = Job::Kind::Query;
            job.survey = *scoreSurveys_ ? lastSurvey_ : nullptr;
            job.adducts = std::move(adducts);
            job.msms = measuredOf(spectrum_);
            job.name = where;
            AnnotatedSpectrum& facts = job.spectrum;
            facts.file = file_;
            facts.index = spectrum_.index;
            facts.id = spectrum_.id.empty() ? std::to_string(spectrum_.index + 1) : spectrum_.id;
            facts.precursorMz = *spectrum_.precursorMz;
            facts.retentionSeconds = spectrum_.retentionSeconds;
            facts.polarity = spectrum_.polarity;
            facts.charge = job.adducts.front().charge;
            if (job.adducts.size() == 1) facts.adduct = job.adducts.front().text;
            return true;
        }
    }

    static bool skip(Job& job, const fileio::Problem& problem) {
        job.kind = Job::Kind::Skip;
        job.problem = problem;
        return true;
    }

    const AnnotateRequest& request_;
    std::size_t file_ = 0;
    std::unique_ptr<spectra::SpectrumReader> reader_;
    bool surveys_ = false;
    Measured lastSurvey_;
    std::optional<bool> scoreSurveys_;
    spectra::Spectrum spectrum_;
    fileio::Problem problem_;
};

// The find of one job's query, on one thread: the threads share the spectra.
FindRequest findOf(const AnnotateRequest& request, const Job& job) {
    FindRequest find = request.settings;
    find.masses = {job.spectrum.precursorMz};
    find.msms = {job.msms};
    find.spectrum = job.survey;
    find.adducts = job.adducts;
    find.charge = 0;
    find.jobs = 1;
    return find;
}

// Searches a job's query into the sink's text of it.
void searchJob(const AnnotateRequest& request, const AnnotateSink& sink, Job& job, const std::function<bool()>& stopped) {
    if (job.kind != Job::Kind::Query) return;
    const FindRequest find = findOf(request, job);
    BatchConsumer consumer;
    const bool keep = sink.keepsHits();
    consumer.deliver = [&](HitBatch& batch) {
        sink.prepare(job.spectrum, find, batch, job.rows);
        if (keep) job.hits.push_back(std::move(batch));
        return true;
    };
    const FindOutcome outcome = RunFind(find, consumer, stopped);
    job.error = outcome.error;
    job.stopped = outcome.stopped;
    // The fragment peaks are done with: the rows wait for their turn without
    // them. (The survey scan, shared with the spectra after it, says whether the
    // header has the isotope columns.)
    job.msms.reset();
}

class Annotator {
public:
    Annotator(const AnnotateRequest& request, AnnotateSink& sink, const std::function<void(const fileio::Problem&)>& skip)
        : request_(request), sink_(sink), skip_(skip) {}

    AnnotateOutcome run(const std::function<bool()>& stop) {
        JobSource source(request_);
        OrderedWork<Job> work;
        work.make = [&](Job& job) { return source.next(job); };
        work.work = [&](Job& job, const std::function<bool()>& stopped) { searchJob(request_, sink_, job, stopped); };
        work.deliver = [&](Job& job) { return deliver(job); };
        work.weight = [](const Job& job) {
            std::size_t bytes = job.rows.capacity() + job.name.capacity();
            for (const HitBatch& batch : job.hits) bytes += batch.size() * (sizeof(double) * 8 + sizeof(int) * batch.elementCount);
            return bytes;
        };
        // One thread more than asked for: the one reading and writing mostly waits.
        const unsigned threads = std::max(1u, std::min<unsigned>(ThreadsFor(request_.settings.jobs), 256u));
        ThreadTeam team(threads == 1 ? 1 : threads + 1);
        if (RunOrdered(team, work, stop).stopped) outcome_.stopped = true;
        if (fault_) std::rethrow_exception(fault_);
        return outcome_;
    }

private:
    bool deliver(Job& job) {
        switch (job.kind) {
        case Job::Kind::Fault:
            fault_ = job.fault;
            return false;
        case Job::Kind::Skip:
            skipped(job.problem);
            return true;
        case Job::Kind::Query:
            break;
        }
        if (job.stopped) {
            outcome_.stopped = true;
            return false;
        }
        if (!begun_) {
            if (!sink_.begin(findOf(request_, job))) {
                outcome_.deliveryFailed = true;
                return false;
            }
            begun_ = true;
        }
        if (!job.error.empty()) {
            // The settings do not fit this precursor: it is told, the run goes on.
            skipped({job.name + ": " + job.error, job.name});
            return true;
        }
        ++outcome_.annotated;
        if (!sink_.spectrum(job.spectrum, findOf(request_, job), job.rows, job.hits)) {
            outcome_.deliveryFailed = true;
            return false;
        }
        return true;
    }

    void skipped(const fileio::Problem& problem) {
        ++outcome_.skipped;
        if (skip_) skip_(problem);
    }

    const AnnotateRequest& request_;
    AnnotateSink& sink_;
    const std::function<void(const fileio::Problem&)>& skip_;
    bool begun_ = false;
    std::exception_ptr fault_;
    AnnotateOutcome outcome_;
};

}  // namespace

CsvSink::CsvSink(char separator, const std::function<bool(const std::string&)>& write)
    : sep_(separator), write_(write) {}

void CsvSink::prepare(const AnnotatedSpectrum& spectrum, const FindRequest& find, const HitBatch& hits,
                      std::string& text) const {
    std::string lead;
    AppendCsvField(lead, spectrum.id, sep_);
    lead += sep_;
    char mz[FixedTextBound(6)];
    const char* end = find.exact ? WriteShortest(mz, spectrum.precursorMz) : WriteFixed(mz, spectrum.precursorMz, 6);
    lead.append(mz, static_cast<std::size_t>(end - mz));
    lead += sep_;
    std::string rows;
    HitCsvWriter(find, sep_).rows(hits, rows);
    std::size_t start = 0;
    while (start < rows.size()) {
        const std::size_t newline = rows.find('\n', start);
        const std::size_t stop = newline == std::string::npos ? rows.size() : newline + 1;
        text += lead;
        text.append(rows, start, stop - start);
        start = stop;
    }
}

bool CsvSink::begin(const FindRequest& first) {
    std::string header = std::string("Spectrum") + sep_ + "Precursor m/z" + sep_;
    HitCsvWriter(first, sep_).header(header);
    return write_(header);
}

bool CsvSink::spectrum(const AnnotatedSpectrum&, const FindRequest&, std::string& text, std::vector<HitBatch>&) {
    return text.empty() || write_(text);
}

AnnotateOutcome RunAnnotate(const AnnotateRequest& request, AnnotateSink& sink,
                            const std::function<void(const fileio::Problem&)>& skip, const std::function<bool()>& stop) {
    return Annotator(request, sink, skip).run(stop);
}

AnnotateOutcome RunAnnotate(const AnnotateRequest& request, const std::function<bool(const std::string&)>& write,
                            const std::function<void(const fileio::Problem&)>& skip, const std::function<bool()>& stop) {
    CsvSink csv(request.separator, write);
    return RunAnnotate(request, csv, skip, stop);
}

}  // namespace query
