// morvex-cli annotate: every MS/MS spectrum of a run as one query, the same rows
// whatever file the spectra come in, and each spectrum that cannot be annotated
// named on stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "cli/annotate_command.h"
#include "tests/spectra/pwiz_files.h"
#include "tests/test_helpers.h"

namespace {

struct AnnotateRun {
    int status;
    std::string out, err;
};

AnnotateRun annotate(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunAnnotateCommand(args, out, err);
    return {status, out.str(), err.str()};
}

// Protonated caffeine and deprotonated hippuric acid, each with fragments, and a
// spectrum without its precursor; intensities whole, as every format holds them.
std::vector<spectra::Spectrum> spectraOfRun() {
    spectra::Spectrum caffeine;
    caffeine.msLevel = 2;
    caffeine.scan = 1;
    caffeine.polarity = spectra::Polarity::Positive;
    caffeine.precursorMz = 195.087652;
    caffeine.precursorCharge = 1;
    caffeine.peaks = {{110.071350, 120}, {138.066264, 999}, {195.087652, 400}};
    spectra::Spectrum lost = caffeine;
    lost.scan = 2;
    lost.precursorMz.reset();
    spectra::Spectrum hippuric;
    hippuric.msLevel = 2;
    hippuric.scan = 3;
    hippuric.polarity = spectra::Polarity::Negative;
    hippuric.precursorMz = 178.050967;
    hippuric.precursorCharge = 1;
    hippuric.peaks = {{77.039575, 50}, {134.061140, 999}, {178.050967, 300}};
    return {caffeine, lost, hippuric};
}

std::string mgfOf(const std::vector<spectra::Spectrum>& spectra) {
    std::string text;
    for (const spectra::Spectrum& s : spectra) {
        char line[128];
        text += "BEGIN IONS\nTITLE=scan=" + std::to_string(*s.scan) + "\n";
        if (s.precursorMz) {
            std::snprintf(line, sizeof line, "PEPMASS=%.6f\nCHARGE=1%c\n", *s.precursorMz,
                          s.polarity == spectra::Polarity::Positive ? '+' : '-');
            text += line;
        }
        for (const spectra::Peak& p : s.peaks) {
            std::snprintf(line, sizeof line, "%.6f %.0f\n", p.mz, p.intensity);
            text += line;
        }
        text += "END IONS\n";
    }
    return text;
}

class CliAnnotate : public ScratchFolder {
protected:
    std::vector<std::string> args(const std::string& file) const {
        return {"--elements", std::string(MORVEX_TEST_DATA) + "/chno_exact.csv", "--ppm", "5", file};
    }
};

}  // namespace

TEST_F(CliAnnotate, TheSameSpectraGiveTheSameRowsInEveryFormat) {
    const std::vector<spectra::Spectrum> spectra = spectraOfRun();
    const std::string mgf = write("run.mgf", mgfOf(spectra));
    const AnnotateRun want = annotate(args(mgf));
    EXPECT_EQ(want.status, 3) << want.err;
    const auto lines = test_helpers::Lines(want.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Spectrum,Precursor m/z,Measured Mass,Error (ppm),", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("scan=1,195.087652,195.087652,", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(",C8H11N4O2,[M+H]+,C8H10N4O2,"), std::string::npos) << lines[1];  // best first
    bool negative = false;
    for (const std::string& line : lines) negative = negative || line.find(",[M-H]-,") != std::string::npos;
    EXPECT_TRUE(negative) << "the negative spectrum is the deprotonated molecule";
    EXPECT_EQ(want.err, "morvex-cli annotate: " + mgf + " spectrum 2 \"scan=2\": has no precursor m/z; skipped\n"
                        "morvex-cli annotate: 1 of 3 spectra were skipped\n");
    for (spectra::Format format : {spectra::Format::MzML, spectra::Format::MzXML}) {
        SCOPED_TRACE(std::string(spectra::FormatName(format)));
        const std::string file = write("run.xml", spectra_test::WriteXml(spectra, format, {true, true}));
        const AnnotateRun got = annotate(args(file));
        EXPECT_EQ(got.status, 3) << got.err;
        EXPECT_EQ(got.out, want.out);
    }
}

TEST_F(CliAnnotate, RefusesWhatItCannotRead) {
    const std::string missing = path("missing.mzML");
    const struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--elements", std::string(MORVEX_TEST_DATA) + "/chno_exact.csv"},
         "morvex-cli annotate: no file of spectra: give one or more files after the options\n"},
        {args(missing), "morvex-cli annotate: " + missing + ": cannot be opened\n"},
        {{"--elements", std::string(MORVEX_TEST_DATA) + "/chno_exact.csv", "--mass", "195.08", missing},
         "morvex-cli annotate: unknown option \"--mass\" (see morvex-cli annotate --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const AnnotateRun got = annotate(c.args);
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, c.err);
    }
}

namespace {

// A run of survey scans each followed by a few MS/MS scans, both polarities, and
// now and then a spectrum without its precursor: more spectra than the threads
// take ahead of the one written, so that they finish out of order.
std::vector<spectra::Spectrum> longRun() {
    const std::vector<spectra::Spectrum> three = spectraOfRun();
    spectra::Spectrum survey;
    survey.msLevel = 1;
    survey.polarity = spectra::Polarity::Positive;
    survey.peaks = {{178.050967, 900}, {179.054322, 90}, {195.087652, 1000}, {196.090007, 100}, {197.092, 8}};
    std::vector<spectra::Spectrum> run;
    for (int block = 0; block < 60; ++block) {
        run.push_back(survey);
        for (std::size_t k = 0; k < 3; ++k) {
            if ((block + static_cast<int>(k)) % 5 == 1 && k == 1) continue;  // now and then no lost spectrum
            run.push_back(three[(k + static_cast<std::size_t>(block)) % 3]);
        }
    }
    for (std::size_t i = 0; i < run.size(); ++i) run[i].scan = static_cast<long>(i + 1);
    return run;
}

}  // namespace

TEST_F(CliAnnotate, TheSameBytesOnEveryNumberOfThreads) {
    const std::string file = write("run.mzML", spectra_test::WriteXml(longRun(), spectra::Format::MzML));
    std::vector<std::string> base = args(file);
    base.insert(base.begin(), {"--jobs", "1"});
    const AnnotateRun want = annotate(base);
    EXPECT_EQ(want.status, 3) << want.err;
    // Every survey scores the spectra after it: the isotope columns are there.
    EXPECT_NE(test_helpers::Lines(want.out)[0].find("Isotope"), std::string::npos) << want.out.substr(0, 300);
    EXPECT_GT(test_helpers::Lines(want.out).size(), 100u);
    for (const char* jobs : {"2", "7", ""}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        std::vector<std::string> a = args(file);
        if (*jobs) a.insert(a.begin(), {"--jobs", jobs});  // without: every core
        const AnnotateRun got = annotate(a);
        EXPECT_EQ(got.status, want.status);
        EXPECT_EQ(got.out, want.out);
        EXPECT_EQ(got.err, want.err);  // the skipped spectra told in file order too
    }
}

TEST_F(CliAnnotate, AnInterruptEndsOnAWholeSpectrum) {
    const std::string file = write("run.mgf", mgfOf(longRun()));
    const AnnotateRun full = annotate(args(file));
    const std::vector<std::string> all = test_helpers::Lines(full.out);
    ASSERT_GT(all.size(), 20u);
    for (const char* jobs : {"1", "6"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        std::vector<std::string> a = args(file);
        a.insert(a.begin(), {"--jobs", jobs});
        std::ostringstream out, err;
        // Stopped once some rows are written.
        const int status = RunAnnotateCommand(a, out, err, [&] { return out.str().size() > 2000; });
        EXPECT_EQ(status, 130) << err.str();
        const std::vector<std::string> got = test_helpers::Lines(out.str());
        ASSERT_GE(got.size(), 2u);
        ASSERT_LT(got.size(), all.size());
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], all[i]) << i;
        // The next row of the full output is another spectrum's.
        const auto spectrumOf = [](const std::string& row) { return row.substr(0, row.find(',')); };
        EXPECT_NE(spectrumOf(all[got.size()]), spectrumOf(got.back()));
    }
}

namespace {

// mzTab-M 2.0 read back as the format lays it out: the metadata, then
// each table's header and rows in turn, every row as wide as its header with no
// empty cell, the mandatory metadata and columns there in their order, every ID
// unique and every reference resolved. Returns what is wrong, one line each.
struct MzTabFile {
    std::map<std::string, std::string> metadata;
    std::map<std::string, std::vector<std::string>> headers;                    // by section: SML, SMF, SME
    std::map<std::string, std::vector<std::map<std::string, std::string>>> rows;  // cells by column name
};

std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

std::vector<std::string> checkMzTab(const std::string& text, MzTabFile& file) {
    std::vector<std::string> faults;
    const std::map<std::string, std::pair<std::string, std::string>> tables = {
        {"SMH", {"SML", "SML_ID"}}, {"SFH", {"SMF", "SMF_ID"}}, {"SEH", {"SME", "SME_ID"}}};
    const std::vector<std::string> order = {"MTD", "SMH", "SML", "SFH", "SMF", "SEH", "SME"};
    std::size_t at = 0;
    for (const std::string& line : test_helpers::Lines(text)) {
        if (line.empty()) continue;
        const std::vector<std::string> cells = splitOn(line, '\t');
        const auto place = std::find(order.begin(), order.end(), cells[0]);
        if (place == order.end()) {
            faults.push_back("a line of no section: " + line);
            continue;
        }
        const std::size_t p = static_cast<std::size_t>(place - order.begin());
        if (p < at) faults.push_back(cells[0] + " after the sections that follow it");
        at = std::max(at, p);
        if (cells[0] == "MTD") {
            if (cells.size() != 3) faults.push_back("metadata not key and value: " + line);
            else file.metadata[cells[1]] = cells[2];
            continue;
        }
        if (tables.count(cells[0])) {
            file.headers[tables.at(cells[0]).first].assign(cells.begin() + 1, cells.end());
            continue;
        }
        const std::vector<std::string>& header = file.headers[cells[0]];
        if (cells.size() != header.size() + 1) {
            faults.push_back(cells[0] + " row of " + std::to_string(cells.size() - 1) + " cells under a header of " +
                             std::to_string(header.size()) + ": " + line);
            continue;
        }
        std::map<std::string, std::string> row;
        for (std::size_t c = 1; c < cells.size(); ++c) {
            if (cells[c].empty()) faults.push_back(cells[0] + " row with an empty cell: " + line);
            row[header[c - 1]] = cells[c];
        }
        file.rows[cells[0]].push_back(row);
    }
    // Mandatory metadata: of the file, of each run and assay, the study variable,
    // the vocabulary, the database, the units and the confidence measures.
    std::vector<std::string> mandatory = {"mzTab-version", "mzTab-ID", "software[1]", "quantification_method",
                                          "study_variable[1]", "study_variable[1]-assay_refs",
                                          "study_variable[1]-description", "cv[1]-label", "cv[1]-full_name",
                                          "cv[1]-version", "cv[1]-uri", "database[1]", "database[1]-prefix",
                                          "database[1]-version", "database[1]-uri",
                                          "small_molecule-quantification_unit",
                                          "small_molecule_feature-quantification_unit", "id_confidence_measure[1]"};
    for (int k = 1; file.metadata.count("ms_run[" + std::to_string(k) + "]-location"); ++k) {
        const std::string n = std::to_string(k);
        for (const char* key : {"]-scan_polarity[1]"}) mandatory.push_back("ms_run[" + n + key);
        mandatory.push_back("assay[" + n + "]");
        mandatory.push_back("assay[" + n + "]-ms_run_ref");
    }
    for (const std::string& key : mandatory)
        if (!file.metadata.count(key)) faults.push_back("no MTD " + key);
    if (file.metadata["mzTab-version"] != "2.0.0-M") faults.push_back("mzTab-version " + file.metadata["mzTab-version"]);
    // Mandatory columns, in their order, at the head of each table.
    const std::map<std::string, std::vector<std::string>> columns = {
        {"SML", {"SML_ID", "SMF_ID_REFS", "database_identifier", "chemical_formula", "smiles", "inchi", "chemical_name",
                 "uri", "theoretical_neutral_mass", "adduct_ions", "reliability", "best_id_confidence_measure",
                 "best_id_confidence_value", "abundance_assay[1]"}},
        {"SMF", {"SMF_ID", "SME_ID_REFS", "SME_ID_REF_ambiguity_code", "adduct_ion", "isotopomer", "exp_mass_to_charge",
                 "charge", "retention_time_in_seconds", "retention_time_in_seconds_start",
                 "retention_time_in_seconds_end", "abundance_assay[1]"}},
        {"SME", {"SME_ID", "evidence_input_id", "database_identifier", "chemical_formula", "smiles", "inchi",
                 "chemical_name", "uri", "derivatized_form", "adduct_ion", "exp_mass_to_charge", "charge",
                 "theoretical_mass_to_charge", "spectra_ref", "identification_method", "ms_level",
                 "id_confidence_measure[1]"}}};
    for (const auto& [table, names] : columns) {
        const std::vector<std::string>& header = file.headers[table];
        if (header.size() < names.size() || !std::equal(names.begin(), names.end(), header.begin()))
            faults.push_back(table + " header is not the mandatory columns in order");
    }
    // IDs unique and counted from 1; references resolved.
    const std::regex adduct(R"(\[\d*M([+-][\w\d]+)*\]\d*[+-]|null)");
    std::map<std::string, std::set<std::string>> ids;
    for (const auto& [table, id] : std::vector<std::pair<std::string, std::string>>{
             {"SML", "SML_ID"}, {"SMF", "SMF_ID"}, {"SME", "SME_ID"}}) {
        std::size_t expected = 1;
        for (const auto& row : file.rows[table]) {
            if (row.at(id) != std::to_string(expected++)) faults.push_back(table + " " + id + " " + row.at(id) + " out of turn");
            ids[table].insert(row.at(id));
        }
    }
    const auto resolved = [&](const std::string& table, const std::string& refs) {
        if (refs == "null") return true;
        for (const std::string& ref : splitOn(refs, '|'))
            if (!ids[table].count(ref)) return false;
        return true;
    };
    for (const auto& row : file.rows["SML"]) {
        if (!resolved("SMF", row.at("SMF_ID_REFS"))) faults.push_back("SML refers to no SMF: " + row.at("SMF_ID_REFS"));
        const std::size_t n = splitOn(row.at("database_identifier"), '|').size();
        for (const char* list : {"chemical_formula", "smiles", "inchi", "chemical_name", "uri", "theoretical_neutral_mass"})
            if (splitOn(row.at(list), '|').size() != n) faults.push_back(std::string("SML ") + list + " not one a candidate");
    }
    for (const auto& row : file.rows["SMF"]) {
        if (!resolved("SME", row.at("SME_ID_REFS"))) faults.push_back("SMF refers to no SME: " + row.at("SME_ID_REFS"));
        if (!std::regex_match(row.at("adduct_ion"), adduct)) faults.push_back("SMF adduct_ion " + row.at("adduct_ion"));
    }
    for (const auto& row : file.rows["SME"]) {
        const std::smatch none;
        std::smatch run;
        const std::string ref = row.at("spectra_ref");
        if (!std::regex_match(ref, run, std::regex(R"(ms_run\[(\d+)\]:index=\d+)")) ||
            !file.metadata.count("ms_run[" + run[1].str() + "]-location"))
            faults.push_back("SME spectra_ref of no run: " + ref);
        if (!std::regex_match(row.at("adduct_ion"), adduct)) faults.push_back("SME adduct_ion " + row.at("adduct_ion"));
        if (!std::regex_match(row.at("charge"), std::regex("[1-9][0-9]*"))) faults.push_back("SME charge " + row.at("charge"));
        if (!std::regex_match(row.at("rank"), std::regex("[1-9][0-9]*"))) faults.push_back("SME rank " + row.at("rank"));
    }
    return faults;
}

// Every PSI-MS term of the text ([MS, MS:1000511, ms level, 2]) as the vocabulary
// names it, where Debian's OpenMS has installed the vocabulary.
void expectTermsOfTheVocabulary(const std::string& text) {
    const std::string obo = "/usr/share/openms/CV/psi-ms.obo";
    if (!std::filesystem::exists(obo)) return;
    const std::string vocabulary = test_helpers::ReadFile(obo);
    const std::regex term(R"(\[MS, (MS:\d{7}), ([^,\]]+),)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), term); it != std::sregex_iterator(); ++it) {
        const std::string entry = "id: " + (*it)[1].str() + "\nname: " + (*it)[2].str() + "\n";
        EXPECT_NE(vocabulary.find(entry), std::string::npos) << entry;
    }
}

}  // namespace

TEST_F(CliAnnotate, MzTabMHoldsTheRowsInTheSectionsTheFormatRequires) {
    std::vector<spectra::Spectrum> spectra = spectraOfRun();
    spectra[0].id = "caffeine\tstandard";  // a tab in a title must not split its cell
    std::string mgf = mgfOf(spectra);
    mgf.replace(mgf.find("TITLE=scan=1"), 12, "TITLE=caffeine\tstandard");
    const std::string file = write("run.mgf", mgf);
    const std::string xml = write("run.mzML", spectra_test::WriteXml(longRun(), spectra::Format::MzML));
    const AnnotateRun csv = annotate(args(file));
    for (const std::vector<std::string>& files : {std::vector<std::string>{file}, {file, xml}}) {
        SCOPED_TRACE(files.size());
        std::vector<std::string> a = {"--elements", std::string(MORVEX_TEST_DATA) + "/chno_exact.csv", "--ppm", "5",
                                      "--format", "mztab", "--output", path("run.mztab")};
        a.insert(a.end(), files.begin(), files.end());
        const AnnotateRun got = annotate(a);
        EXPECT_EQ(got.status, 3) << got.err;  // the spectrum without its precursor
        EXPECT_EQ(got.out, "");
        const std::string text = read(path("run.mztab"));
        MzTabFile tab;
        const std::vector<std::string> faults = checkMzTab(text, tab);
        EXPECT_TRUE(faults.empty()) << faults.front() << "\n" << text.substr(0, 3000);
        expectTermsOfTheVocabulary(text);
        // One summary and one feature per spectrum annotated, one evidence row per
        // hit of the CSV, the best of each ranked first.
        const std::vector<std::string> csvRows = test_helpers::Lines(csv.out);
        if (files.size() == 1) {
            ASSERT_EQ(tab.rows["SML"].size(), 2u);
            EXPECT_EQ(tab.rows["SMF"].size(), 2u);
            EXPECT_EQ(tab.rows["SME"].size(), csvRows.size() - 1);
            const auto& best = tab.rows["SME"].front();
            EXPECT_EQ(best.at("chemical_formula"), "C8H10N4O2");
            EXPECT_EQ(best.at("adduct_ion"), "[M+H]1+");
            EXPECT_EQ(best.at("rank"), "1");
            EXPECT_EQ(best.at("spectra_ref"), "ms_run[1]:index=0");
            EXPECT_EQ(tab.rows["SMF"][0].at("opt_global_spectrum"), "caffeine standard");
            EXPECT_EQ(tab.rows["SMF"][1].at("adduct_ion"), "[M-H]1-");
            EXPECT_EQ(tab.rows["SME"].back().at("spectra_ref"), "ms_run[1]:index=2");
            EXPECT_EQ(tab.metadata["ms_run[1]-scan_polarity[2]"], "[MS, MS:1000129, negative scan, ]");
        } else {
            // The survey scans of the mzML add the isotope score's measure.
            EXPECT_EQ(tab.metadata["ms_run[2]-format"], "[MS, MS:1000584, mzML format, ]");
            EXPECT_EQ(tab.headers["SML"][14], "abundance_assay[2]");
        }
    }
}

TEST_F(CliAnnotate, OutputGoesToTheFileWholeOrNotAtAll) {
    const std::string mgf = write("run.mgf", mgfOf(spectraOfRun()));
    const AnnotateRun printed = annotate(args(mgf));
    std::vector<std::string> a = args(mgf);
    a.insert(a.begin(), {"--output", path("rows.csv")});
    const AnnotateRun saved = annotate(a);
    EXPECT_EQ(saved.status, printed.status);
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(read(path("rows.csv")), printed.out);
    EXPECT_EQ(saved.err, printed.err);
    // A file that cannot be read after the first leaves the old output as it was.
    write("old.csv", "old\n");
    a = args(mgf);
    a.insert(a.begin(), {"--output", path("old.csv")});
    a.push_back(path("missing.mgf"));
    const AnnotateRun cut = annotate(a);
    EXPECT_EQ(cut.status, 2);
    EXPECT_EQ(read(path("old.csv")), "old\n");
    EXPECT_NE(cut.err.find("missing.mgf: cannot be opened"), std::string::npos) << cut.err;
    // A folder that is not there: said before anything is searched.
    a = args(mgf);
    a.insert(a.begin(), {"--output", path("no/such/folder/rows.csv")});
    const AnnotateRun nowhere = annotate(a);
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_EQ(nowhere.out, "");
    EXPECT_NE(nowhere.err.find("--output"), std::string::npos) << nowhere.err;
}
