#include "compounds/known_preference.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "fileio/peak_lines.h"

namespace compounds {

extern const char* const kKnownPreferenceCsv;

double KnownPreferenceLogOdds() {
    static const double logOdds = [] {
        std::istringstream in(kKnownPreferenceCsv);
        std::string line;
        bool header = false;
        while (std::getline(in, line)) {
            if (line.empty() || line.front() == '#') continue;
            if (!header) {
                header = true;
                continue;
            }
            double value = 0.0;
            const char* fault = nullptr;
            if (!fileio::ParseFiniteReal(line.substr(0, line.find(',')), value, fault))
                throw std::logic_error("compounds/known_preference.csv: its value is " + std::string(fault));
            return value;
        }
        throw std::logic_error("compounds/known_preference.csv holds no value");
    }();
    return logOdds;
}

}  // namespace compounds
