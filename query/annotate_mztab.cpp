/*
 * Turns the hits of each spectrum into rows of three linked tables and joins these into one
 * tab-separated text at the end. prepare() writes hits as plain lines of cells and changes no
 * member, so it can run before the spectrum's turn comes. spectrum() reads those lines back and
 * gives out the running numbers that link the rows. begin() must come once before the first
 * spectrum(), because it fixes the confidence columns. finish() comes last: the metadata stands
 * first in the output but needs the polarities and measures gathered along the way.
 */
#include "query/annotate_mztab.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "query/hit_formulas.h"
#include "query/real_text.h"
#include "search/adduct.h"
#include "search/search_setup.h"
#include "spectra/spectrum_reader.h"

namespace query {

// The rows of one section, kept aside until the sections before it are written.
class MzTabSink::Spool {
public:
    // tmpfile() gives null when it can make no file; add() and copyTo() test for that and use
    // memory_ instead. A file made this way is deleted when it is closed.
    Spool() : file_(std::tmpfile()) {}
    ~Spool() {
        if (file_) std::fclose(file_);
    }
    // A copy would hold the same FILE pointer, and the two destructors would close it twice.
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    bool add(std::string_view text) {
        if (!file_) {
            memory_.append(text);
            return true;
        }
        // With an item size of 1, fwrite counts bytes, so any short write shows as a count below
        // the text's size.
        return std::fwrite(text.data(), 1, text.size(), file_) == text.size();
    }
    bool copyTo(const std::function<bool(std::string_view)>& write) {
        if (!file_) return write(memory_);
        // The C library requires a flush or a reposition between writing a stream and reading it.
        // The flush also brings out a late write error, such as a full disk, before any row is
        // copied.
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
        std::string chunk(std::size_t{1} << 16, '\0');
        for (;;) {
            const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file_);
            if (got > 0 && !write(std::string_view(chunk.data(), got))) return false;
            // A short read means the end of the file or an error, and ferror tells the two apart.
            // Rows that fill the last chunk exactly take one more read, which gets 0 bytes and
            // ends the loop here.
            if (got < chunk.size()) return std::ferror(file_) == 0;
        }
    }

private:
    std::FILE* file_;
    std::string memory_;  // when no temporary file could be made
};

namespace {

// The controlled vocabulary the file's terms come from; each term is as this
// version of it names it.
constexpr const char* kCvVersion = "4.1.28";

// A parameter is written [vocabulary, accession, name, value]. This measure has no vocabulary
// term, so its first two fields stay blank.
constexpr const char* kMeasureScore = "[, , Morvex evidence share, ]";
constexpr const char* kMeasureFragments = "[MS, MS:1002890, fragmentation score, ]";
constexpr const char* kMeasureIsotopes = "[MS, MS:1002891, isotopic fit score, ]";

// Infinity and NaN become "null", the format's word for a missing value. The writers return the
// end of what they wrote, so the string is built from two pointers and needs no terminator.
std::string real(double value) {
    if (!std::isfinite(value)) return "null";
    char text[kShortestTextBound];
    return std::string(text, WriteShortest(text, value));
}

// A mass or m/z as the CSV writes it: six decimals, or the shortest exact text.
std::string mass(double value, bool exact) {
    if (!std::isfinite(value)) return "null";
    if (exact) return real(value);
    char text[FixedTextBound(6)];
    return std::string(text, WriteFixed(text, value, 6));
}

// A cell's text: no tabs or line ends (they would split the table), "null" for none.
std::string cell(std::string_view text) {
    if (text.empty()) return "null";
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

// The file as a URI: file:// and its absolute path, with every byte beyond the
// unreserved ones percent-encoded.
std::string fileUri(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // When the absolute path cannot be found, the path is used as it was given. generic_string()
    // gives forward slashes, which the loop below leaves unencoded.
    const std::string text = (error ? std::filesystem::path(path) : absolute).generic_string();
    std::string uri = "file://";
    // The byte must be unsigned: isalnum is undefined for negative values, and the shift below
    // needs 0 to 255. A space, 0x20, gives the digits 2 and 0 and so "%20"; a UTF-8 letter of two
    // bytes gives two such groups.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            constexpr const char* kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// The format of the file and how its spectra are named (by their place in it).
std::string runFormat(spectra::Format format) {
    switch (format) {
        case spectra::Format::MzML:
            return "[MS, MS:1000584, mzML format, ]";
        case spectra::Format::MzXML:
            return "[MS, MS:1000566, ISB mzXML format, ]";
        case spectra::Format::Mgf:
            return "[MS, MS:1001062, Mascot MGF format, ]";
        default:
            // Any other format gives an empty text, and metadata() then leaves out both the format
            // line and the id_format line.
            return {};
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

// Empty cells are kept, so positions hold: "a\t\tb" gives three cells, and an empty line gives one
// empty cell. spectrum() relies on this when it indexes cells by HitCell.
std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        cells.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return cells;
        start = tab + 1;
    }
}

// The cells prepare() writes for one hit, in this order, read back by spectrum().
enum HitCell { kRankKey, kFormula, kNeutralMass, kAdduct, kCharge, kIonMz, kFirstMeasure };

}  // namespace

// Matches the pattern below by hand, one character class after another, and returns an empty text
// at the first mismatch. Callers pass that through cell(), which makes it "null".
std::string MzTabAdduct(std::string_view text) {
    // \[\d*M([+-][\w\d]+)*\]\d*[+-]
    std::size_t i = 0;
    const auto digits = [&] {
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    };
    if (i >= text.size() || text[i] != '[') return {};
    ++i;
    digits();
    if (i >= text.size() || text[i] != 'M') return {};
    ++i;
    while (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        const std::size_t start = ++i;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
        if (i == start) return {};
    }
    if (i >= text.size() || text[i] != ']') return {};
    // close is the place just after the bracket, where the charge number belongs. For "[M+H]+" it
    // is 5 and no digit follows, so "1" is inserted there and gives "[M+H]1+"; "[M+2Na]2+" has its
    // number and stays as it is.
    const std::size_t close = ++i;
    digits();
    const bool counted = i > close;
    // Exactly one character, the sign, may be left, so text after the sign is refused as well as a
    // missing sign.
    if (i + 1 != text.size() || (text[i] != '+' && text[i] != '-')) return {};
    std::string out(text);
    if (!counted) out.insert(close, "1");
    return out;
}

// The request is held by reference and must outlive the sink. There is one polarity entry per
// file, and 0 means that no spectrum of the file has been annotated yet.
MzTabSink::MzTabSink(const AnnotateRequest& request, MzTabSoftware software)
    : request_(request), software_(std::move(software)), sml_(std::make_unique<Spool>()),
      smf_(std::make_unique<Spool>()), sme_(std::make_unique<Spool>()), polarities_(request.files.size(), 0) {}

MzTabSink::~MzTabSink() = default;

// Appends one line per hit, so a spectrum whose hits come in several batches gathers them all in
// the same text. The cells must hold no tab or line end, since spectrum() splits on both.
void MzTabSink::prepare(const AnnotatedSpectrum&, const FindRequest& find, const HitBatch& hits,
                        std::string& text) const {
    const HitFormulas formulas(search::NamesOf(find.elements), find.adducts);
    for (std::size_t h = 0; h < hits.size(); ++h) {
        const search::Adduct& adduct = find.adducts[static_cast<std::size_t>(hits.adduct[h])];
        const double neutral = hits.neutralMass[h];
        std::vector<std::string> cells(kFirstMeasure);
        cells[kFormula] = formulas.neutralFormula(hits.countsOf(h));
        cells[kNeutralMass] = mass(neutral, find.exact);
        cells[kAdduct] = cell(MzTabAdduct(adduct.text));
        // The charge goes without its sign, which the adduct text carries: an adduct of charge -2
        // gives "2".
        cells[kCharge] = std::to_string(std::abs(adduct.charge));
        cells[kIonMz] = mass(search::AdductIonMz(adduct, neutral), find.exact);
        // The measures must be added in the order in which begin() lists them, because spectrum()
        // matches them to the header's columns by position alone.
        if (find.sort == SortKey::Score) cells.push_back(real(hits.score[h]));
        if (!hits.msmsScore.empty()) cells.push_back(real(hits.msmsScore[h]));
        if (!hits.isotopeScore.empty()) cells.push_back(real(hits.isotopeScore[h]));
        // Ties share a rank: equal first measures (or, without one, none).
        cells[kRankKey] = cells.size() > kFirstMeasure ? cells[kFirstMeasure] : std::to_string(text.size());
        text += join(cells, "\t");
        text += '\n';
    }
}

// Sets the columns for the whole run from the first query and stores the three header rows. A
// second call would add the measures and the headers again.
bool MzTabSink::begin(const FindRequest& first) {
    begun_ = true;
    if (first.sort == SortKey::Score) measures_.push_back(kMeasureScore);
    if (!first.msms.empty()) measures_.push_back(kMeasureFragments);
    if (first.spectrum) measures_.push_back(kMeasureIsotopes);
    std::string sml = "SMH\tSML_ID\tSMF_ID_REFS\tdatabase_identifier\tchemical_formula\tsmiles\tinchi\tchemical_name\t"
                      "uri\ttheoretical_neutral_mass\tadduct_ions\treliability\tbest_id_confidence_measure\t"
                      "best_id_confidence_value";
    std::string smf = "SFH\tSMF_ID\tSME_ID_REFS\tSME_ID_REF_ambiguity_code\tadduct_ion\tisotopomer\texp_mass_to_charge\t"
                      "charge\tretention_time_in_seconds\tretention_time_in_seconds_start\t"
                      "retention_time_in_seconds_end";
    // There is one abundance column per file, in both tables. spectrum() builds nullAbundances
    // from the same count, and the two must agree or the later cells shift.
    for (std::size_t a = 1; a <= request_.files.size(); ++a) {
        sml += "\tabundance_assay[" + std::to_string(a) + "]";
        smf += "\tabundance_assay[" + std::to_string(a) + "]";
    }
    sml += "\tabundance_study_variable[1]\tabundance_variation_study_variable[1]\topt_global_spectrum\n";
    smf += "\topt_global_spectrum\n";
    std::string sme = "SEH\tSME_ID\tevidence_input_id\tdatabase_identifier\tchemical_formula\tsmiles\tinchi\t"
                      "chemical_name\turi\tderivatized_form\tadduct_ion\texp_mass_to_charge\tcharge\t"
                      "theoretical_mass_to_charge\tspectra_ref\tidentification_method\tms_level";
    for (std::size_t m = 1; m <= measures_.size(); ++m) sme += "\tid_confidence_measure[" + std::to_string(m) + "]";
    sme += "\trank\n";
    // The leading line end leaves an empty line between one section and the next; metadata() ends
    // with one of its own for the same reason.
    return sml_->add(sml) && smf_->add("\n" + smf) && sme_->add("\n" + sme);
}

bool MzTabSink::spectrum(const AnnotatedSpectrum& spectrum, const FindRequest&, std::string& text,
                         std::vector<HitBatch>&) {
    // Counted up before use, so numbering starts at 1. The summary row and the feature row share
    // this number, which is how the one refers to the other.
    const std::size_t feature = ++features_;
    const std::string run = "ms_run[" + std::to_string(spectrum.file + 1) + "]";
    // Runs count from 1, while the index is the spectrum's own, passed on unchanged: file 0 with
    // index 7 gives "ms_run[1]:index=7".
    const std::string ref = run + ":index=" + std::to_string(spectrum.index);
    const std::string title = cell(spectrum.id);
    const std::string precursor = mass(spectrum.precursorMz, request_.settings.exact);
    unsigned& polarity = polarities_[spectrum.file];
    // A polarity the file states wins; only when it is unknown does the sign of the charge decide.
    // The bits add up over the spectra, so a file with both kinds ends at 3.
    if (spectrum.polarity == spectra::Polarity::Positive || (spectrum.polarity == spectra::Polarity::Unknown &&
                                                              spectrum.charge > 0))
        polarity |= 1;
    else
        polarity |= 2;

    std::vector<std::string> ids, formulas, masses, adducts;
    std::string evidence;
    std::string lastKey;
    std::size_t rank = 0;
    std::string bestValue = "null";
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::vector<std::string> cells = splitTabs(std::string_view(text).substr(start, end - start));
        start = end + 1;
        const std::size_t id = ++evidence_;
        // Tied rows share the rank of the first of them, and the next takes its place in the list:
        // keys 0.9, 0.9, 0.4 give ranks 1, 1, 3. Only neighbours are compared, so ties must stand
        // next to each other.
        if (ids.empty() || cells[kRankKey] != lastKey) rank = ids.size() + 1;
        lastKey = cells[kRankKey];
        if (ids.empty() && cells.size() > kFirstMeasure) bestValue = cells[kFirstMeasure];
        ids.push_back(std::to_string(id));
        formulas.push_back(cells[kFormula]);
        masses.push_back(cells[kNeutralMass]);
        // Each adduct is listed once, in order of first appearance, and those the format cannot
        // write are left out. This list can therefore be shorter than the lists of formulas and
        // masses.
        if (cells[kAdduct] != "null" && std::find(adducts.begin(), adducts.end(), cells[kAdduct]) == adducts.end())
            adducts.push_back(cells[kAdduct]);
        evidence += "SME\t" + ids.back() + "\t" + ref + "\tnull\t" + cells[kFormula] +
                    "\tnull\tnull\tnull\tnull\tnull\t" + cells[kAdduct] + "\t" + precursor + "\t" +
                    cells[kCharge] + "\t" + cells[kIonMz] + "\t" + ref + "\t[, , Morvex formula search, " +
                    software_.version + "]\t[MS, MS:1000511, ms level, 2]";
        // The row is filled up to the header's number of measures, with "null" where the hit
        // brought none, so the rank stays in its column.
        for (std::size_t m = 0; m < measures_.size(); ++m)
            evidence += "\t" + (kFirstMeasure + m < cells.size() ? cells[kFirstMeasure + m] : std::string("null"));
        evidence += "\t" + std::to_string(rank) + "\n";
    }

    // The summary names every candidate: several are the ambiguity of the
    // identification, one is a formula alone (level 4 of the high-resolution
    // scale), none leaves only the exact mass (level 5).
    const std::size_t n = ids.size();
    // Gives one "null" per candidate so that these lists match the formulas in length: three
    // candidates give "null|null|null", and none gives a single "null".
    const auto nulls = [n] { return n == 0 ? std::string("null") : join(std::vector<std::string>(n, "null"), "|"); };
    std::string nullAbundances;
    for (std::size_t a = 0; a < request_.files.size(); ++a) nullAbundances += "\tnull";
    std::string sml = "SML\t" + std::to_string(feature) + "\t" + std::to_string(feature) + "\t" + nulls() + "\t" +
                      (n ? join(formulas, "|") : "null") + "\t" + nulls() + "\t" + nulls() + "\t" + nulls() + "\t" +
                      nulls() + "\t" + (n ? join(masses, "|") : "null") + "\t" +
                      (adducts.empty() ? "null" : join(adducts, "|")) + "\t" + (n == 1 ? "4" : "5") + "\t" +
                      (n && !measures_.empty() ? measures_.front() : "null") + "\t" + (n ? bestValue : "null") +
                      nullAbundances + "\tnull\tnull\t" + title + "\n";
    const std::string charge = std::to_string(std::abs(spectrum.charge));
    // The spectrum's adduct is left empty when several were searched, and the cell is then "null";
    // each evidence row still names its own.
    const std::string smfAdduct = cell(MzTabAdduct(spectrum.adduct));
    std::string smf = "SMF\t" + std::to_string(feature) + "\t" + (n ? join(ids, "|") : "null") + "\t" +
                      (n > 1 ? "1" : "null") + "\t" + smfAdduct + "\tnull\t" + precursor + "\t" +
                      charge + "\t" + (spectrum.retentionSeconds ? real(*spectrum.retentionSeconds) : "null") +
                      "\tnull\tnull" + nullAbundances + "\t" + title + "\n";
    return sml_->add(sml) && smf_->add(smf) && sme_->add(evidence);
}

// Called by finish() after the last spectrum, since the polarities and the measures are not
// complete before then.
std::string MzTabSink::metadata() const {
    std::string m;
    const auto line = [&m](const std::string& key, const std::string& value) { m += "MTD\t" + key + "\t" + value + "\n"; };
    const std::string id = request_.files.empty() ? "morvex" : std::filesystem::path(request_.files[0]).stem().string();
    line("mzTab-version", "2.0.0-M");
    line("mzTab-ID", cell(id));
    line("description", "Molecular formulas of the precursors of MS/MS spectra, found by morvex-cli annotate");
    line("software[1]", "[MS, MS:1000799, custom unreleased software tool, Morvex " + software_.version + "]");
    for (std::size_t s = 0; s < software_.settings.size(); ++s)
        line("software[1]-setting[" + std::to_string(s + 1) + "]", cell(software_.settings[s]));
    line("quantification_method", "[, , no quantification, ]");
    std::vector<std::string> assays;
    for (std::size_t f = 0; f < request_.files.size(); ++f) {
        const std::string run = "ms_run[" + std::to_string(f + 1) + "]";
        line(run + "-location", fileUri(request_.files[f]));
        std::string format;
        try {
            // The file is opened again only to learn its format.
            format = runFormat(spectra::OpenSpectra(request_.files[f])->format());
        } catch (const fileio::Problem&) {
            // Unreadable now: its format is left unsaid, which the format allows.
        }
        if (!format.empty()) {
            line(run + "-format", format);
            line(run + "-id_format", "[MS, MS:1000774, multiple peak list nativeID format, ]");
        }
        // Entries are numbered as they are written, so the numbers have no gap: a file with only
        // negative spectra gets scan_polarity[1], and one with both gets [1] and [2].
        int k = 0;
        if (polarities_[f] & 1) line(run + "-scan_polarity[" + std::to_string(++k) + "]", "[MS, MS:1000130, positive scan, ]");
        if (polarities_[f] & 2) line(run + "-scan_polarity[" + std::to_string(++k) + "]", "[MS, MS:1000129, negative scan, ]");
        if (k == 0) line(run + "-scan_polarity[1]", "[, , polarity not known, ]");
    }
    // Assay n always stands for run n, the same numbering as the abundance_assay columns of
    // begin().
    for (std::size_t f = 0; f < request_.files.size(); ++f) {
        const std::string assay = "assay[" + std::to_string(f + 1) + "]";
        line(assay, cell(std::filesystem::path(request_.files[f]).filename().string()));
        line(assay + "-ms_run_ref", "ms_run[" + std::to_string(f + 1) + "]");
        assays.push_back(assay);
    }
    line("study_variable[1]", "undefined");
    line("study_variable[1]-assay_refs", join(assays, "|"));
    line("study_variable[1]-description", "no study design: every spectrum of the files");
    line("cv[1]-label", "MS");
    line("cv[1]-full_name", "PSI-MS controlled vocabulary");
    line("cv[1]-version", kCvVersion);
    line("cv[1]-uri", "https://raw.githubusercontent.com/HUPO-PSI/psi-ms-CV/master/psi-ms.obo");
    line("database[1]", "[, , \"no database\", null]");
    line("database[1]-prefix", "null");
    line("database[1]-version", "Unknown");
    line("database[1]-uri", "null");
    line("small_molecule-quantification_unit", "[, , no quantification, ]");
    line("small_molecule_feature-quantification_unit", "[, , no quantification, ]");
    line("small_molecule-identification_reliability", "[MS, MS:1002955, hr-ms compound identification confidence level, ]");
    for (std::size_t k = 0; k < measures_.size(); ++k)
        line("id_confidence_measure[" + std::to_string(k + 1) + "]", measures_[k]);
    m += "\n";
    return m;
}

bool MzTabSink::finish(const std::function<bool(std::string_view)>& write) {
    // A run in which nothing was annotated still has its tables' headers.
    if (!begun_ && !begin(request_.settings)) return false;
    // The order is that of the sections in the file. The && chain stops at the first failure, so
    // nothing more is written once write has answered false.
    return write(metadata()) && sml_->copyTo(write) && smf_->copyTo(write) && sme_->copyTo(write);
}

}  // namespace query
