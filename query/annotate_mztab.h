// An annotated run as mzTab-M 2.0, the file metabolomics tools exchange their
// results in: the metadata (MTD), then one summary (SML) and one feature (SMF)
// per spectrum annotated, its precursor, and one evidence row (SME) per
// candidate formula, ranked as the find ranks them, its scores the file's
// confidence measures. The files of spectra are its MS runs, each one assay of a
// single study variable "undefined": a formula search quantifies nothing, so
// every abundance is null.
//
// The sections come one after the other, so the rows of each are kept aside
// (in temporary files, memory when there are none) until finish() writes the
// file whole.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "query/annotate_run.h"

namespace query {

struct MzTabSoftware {
    std::string version;                // the program's, in software[1]
    std::vector<std::string> settings;  // software[1]-setting[n]: "tolerance = 5 ppm"
};

class MzTabSink : public AnnotateSink {
public:
    MzTabSink(const AnnotateRequest& request, MzTabSoftware software);
    ~MzTabSink() override;

    void prepare(const AnnotatedSpectrum& spectrum, const FindRequest& find, const HitBatch& hits,
                 std::string& text) const override;
    bool begin(const FindRequest& first) override;
    bool spectrum(const AnnotatedSpectrum& spectrum, const FindRequest& find, std::string& text,
                  std::vector<HitBatch>& hits) override;

    // The whole file to `write`, once the run is done (or stopped: the spectra
    // annotated until then). False when write answered false, or the rows kept
    // aside could not be read back.
    bool finish(const std::function<bool(std::string_view)>& write);

private:
    class Spool;
    std::string metadata() const;

    const AnnotateRequest& request_;
    MzTabSoftware software_;
    // The confidence measures every evidence row has, in order ("Score", the
    // fragmentation tree's, the isotope pattern's), as the first query has them.
    std::vector<std::string> measures_;
    std::unique_ptr<Spool> sml_, smf_, sme_;
    bool begun_ = false;
    std::size_t features_ = 0;
    std::size_t evidence_ = 0;
    // Per file: the polarities of its spectra annotated (bit 1 positive, 2 negative).
    std::vector<unsigned> polarities_;
};

// The adduct as mzTab-M writes it, its charge with a number ("[M+H]1+",
// "[M+2Na]2+"); empty for one its pattern does not allow (a radical ion).
std::string MzTabAdduct(std::string_view text);

}  // namespace query
