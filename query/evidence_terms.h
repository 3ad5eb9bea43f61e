// The evidence about the candidates of one measured mass, as one log-likelihood
// per hit: the sum of the terms each kind of evidence adds. --sort score ranks by
// it, and a hit's Score is its share of it among the mass's hits.
//
// A new kind of evidence (fragments, a known-compound preference) is one more
// EvidenceTerm, made in EvidenceTermsFor when the request asks for it; the ranking,
// the shares and the columns stay as they are.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "chemistry/instrument_model.h"
#include "query/find_request.h"
#include "query/hit_batch.h"

namespace query {

class EvidenceTerm {
public:
    virtual ~EvidenceTerm() = default;
    // Adds this evidence's ln-likelihood of each hit of `found` (hits of one
    // measured mass, with their adduct column when there are adducts) to
    // found.logLikelihood when that column is on, and fills the columns this
    // evidence shows. Called on any thread, batch by batch.
    virtual void weigh(HitBatch& found) const = 0;
};

// The terms the request's evidence calls for: the m/z error under the
// instrument's mass accuracy whenever the hits are ranked by score, the isotope
// pattern whenever there is a spectrum, the fragmentation tree's log-odds
// (times the priors' fitted tree weight at the mass) whenever there are MS/MS spectra, the known-compound preference with
// preferKnown.
// And the formula prior, with formulaPrior.
std::vector<std::unique_ptr<EvidenceTerm>> EvidenceTermsFor(const FindRequest& request);

// Each hit's share of the evidence among all the hits of one measured mass (the
// stores together): exp(ln-likelihood) over the sum of them, into `score`.
void ShareEvidence(std::span<HitBatch> stores);

}  // namespace query
