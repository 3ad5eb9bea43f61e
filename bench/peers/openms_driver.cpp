// Peer driver: OpenMS's ims::RealMassDecomposer over a query file written by
// `workload_runner dump`. Built by bench/compare_peers.py against Debian's
// libopenms-dev, outside the project's build, and never linked into it.
//
//   openms_driver QUERY_FILE time [PRECISION]
//   openms_driver QUERY_FILE hits N [PRECISION]
//
// The alphabet (and so the decomposer's residue table) is built once per element
// set and reused by every query with the same masses. Each query decomposes the
// neutral mass (|z| times the m/z, plus or minus the electrons) with the absolute
// window |z| times ours; results are then kept when they lie inside the element
// bounds and strictly inside the window, as ours must. `time` prints
// "hits H seconds S"; `hits` prints, for the first N queries, "query i" and one
// line of counts (file order) per result.
#include <OpenMS/CHEMISTRY/MASSDECOMPOSITION/IMS/RealMassDecomposer.h>
#include <OpenMS/CHEMISTRY/MASSDECOMPOSITION/IMS/Weights.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kElectron = 0.00054858;

struct Element {
    std::string symbol;
    double mass;
    unsigned min, max;
};

struct Query {
    double mass, ppm;
    int charge;
    std::vector<Element> elements;
};

std::vector<Query> readQueries(const char* file) {
    std::ifstream in(file);
    std::vector<Query> queries;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "query") {
            Query q{};
            int index = 0;
            fields >> index >> q.mass >> q.ppm >> q.charge;
            queries.push_back(q);
        } else if (kind == "element") {
            Element e{};
            int valence = 0, min = 0, max = 0;
            fields >> e.symbol >> e.mass >> valence >> min >> max;
            e.min = static_cast<unsigned>(min);
            e.max = static_cast<unsigned>(max);
            queries.back().elements.push_back(e);
        }
    }
    return queries;
}

class Decomposer {
public:
    explicit Decomposer(double precision) : precision_(precision) {}

    // The results of one query inside its bounds and window, counts in file order.
    std::vector<std::vector<unsigned>> run(const Query& q) {
        prepare(q);
        const double z = q.charge != 0 ? std::fabs(static_cast<double>(q.charge)) : 1.0;
        const double shift = q.charge > 0 ? z * kElectron : (q.charge < 0 ? -z * kElectron : 0.0);
        const double neutral = q.mass * z + shift;
        const double window = z * q.mass * q.ppm / 1e6;
        OpenMS::ims::RealMassDecomposer::constraints_type bounds;
        for (std::size_t i = 0; i < q.elements.size(); ++i)
            bounds[static_cast<unsigned>(i)] = {q.elements[i].min, q.elements[i].max};
        std::vector<std::vector<unsigned>> kept;
        for (const auto& d : decomposer_->getDecompositions(neutral, window * (1.0 + 1e-6), bounds)) {
            double sum = 0.0;
            bool inBounds = true;
            for (std::size_t i = 0; i < d.size(); ++i) {
                sum += q.elements[i].mass * d[i];
                inBounds = inBounds && d[i] >= q.elements[i].min && d[i] <= q.elements[i].max;
            }
            if (inBounds && std::fabs(sum - neutral) < window) kept.emplace_back(d.begin(), d.end());
        }
        return kept;
    }

private:
    void prepare(const Query& q) {
        std::vector<double> masses;
        for (const Element& e : q.elements) masses.push_back(e.mass);
        if (decomposer_ && masses == masses_) return;
        masses_ = masses;
        OpenMS::ims::Weights weights(masses, precision_);
        decomposer_ = std::make_unique<OpenMS::ims::RealMassDecomposer>(weights);
    }

    double precision_;
    std::vector<double> masses_;
    std::unique_ptr<OpenMS::ims::RealMassDecomposer> decomposer_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: openms_driver QUERY_FILE time|hits [N] [PRECISION]\n");
        return 2;
    }
    const std::vector<Query> queries = readQueries(argv[1]);
    const std::string mode = argv[2];
    const int argPrecision = mode == "time" ? 3 : 4;
    const double precision = argc > argPrecision ? std::atof(argv[argPrecision]) : 1e-5;
    Decomposer decomposer(precision);
    if (mode == "time") {
        const auto start = std::chrono::steady_clock::now();
        long long hits = 0;
        for (const Query& q : queries) hits += static_cast<long long>(decomposer.run(q).size());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("hits %lld seconds %.6f\n", hits, seconds);
        return 0;
    }
    const std::size_t n = argc > 3 ? static_cast<std::size_t>(std::atoi(argv[3])) : queries.size();
    for (std::size_t i = 0; i < n && i < queries.size(); ++i) {
        std::printf("query %zu\n", i);
        for (const auto& d : decomposer.run(queries[i])) {
            for (std::size_t j = 0; j < d.size(); ++j) std::printf(j == 0 ? "%u" : " %u", d[j]);
            std::printf("\n");
        }
    }
    return 0;
}
