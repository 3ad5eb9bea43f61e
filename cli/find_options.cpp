#include "cli/find_options.h"

#include <charconv>
#include <optional>

#include "cli/input_error.h"
#include "cli/peak_list.h"

namespace cli {

namespace {

std::optional<int> parseInteger(const std::string& text) {
    int value = 0;
    // "+1" is how a charge is usually written.
    const char* first = text.data() + (text.size() > 1 && text[0] == '+' && text[1] != '-' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

FindOptions parseFindOptions(const std::vector<std::string>& args) {
    FindOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw InputError{arg + ": needs a value"};
            return args[++i];
        };
        if (arg == "--elements") o.elementFile = value();
        else if (arg == "--mass") o.masses.push_back(measuredMass(arg, value()));
        else if (arg == "--peaks") {
            const auto peaks = readPeakList(value());
            o.masses.insert(o.masses.end(), peaks.begin(), peaks.end());
        } else if (arg == "--ppm") {
            o.settings.ppm = realOption(arg, value());
            if (o.settings.ppm < 0) throw InputError{"--ppm " + args[i] + ": a tolerance cannot be negative"};
        } else if (arg == "--charge") {
            const auto z = parseInteger(value());
            if (!z || *z < -20 || *z > 20) throw InputError{"--charge " + args[i] + ": a whole number from -20 to 20"};
            o.settings.charge = *z;
        } else if (arg == "--max-dbe") o.settings.acceptance.maxDbe = realOption(arg, value());
        else if (arg == "--radicals") o.settings.acceptance.radicals = true;
        else if (arg == "--all") o.settings.acceptance.showAll = true;
        else if (arg == "--exact") o.exact = true;
        else throw InputError{arg + ": unknown option (see morvex-cli --help)"};
    }
    if (o.elementFile.empty()) throw InputError{"--elements SET.csv is required"};
    if (o.masses.empty()) throw InputError{"no measured mass: give --mass M or --peaks FILE"};
    return o;
}

const char* findCommandHelp() {
    return "morvex-cli find --elements SET.csv --mass M [--mass M ...] [--peaks FILE]\n"
           "                [--ppm P] [--charge Z] [--max-dbe D] [--radicals] [--all] [--exact]\n"
           "  Every elemental composition of the element set whose m/z lies within the\n"
           "  tolerance of each measured mass, as CSV, newest hit first as the results\n"
           "  table shows them.\n"
           "  --elements SET.csv  element set written by File > Save (name,valence,mass,Min,Max)\n"
           "  --mass M            measured mass: the ion's m/z, or the neutral mass at charge 0\n"
           "  --peaks FILE        more measured masses, the first field of each line\n"
           "  --ppm P             tolerance in ppm (default 10)\n"
           "  --charge Z          signed charge, -20 to 20 (default 0: neutral mass)\n"
           "  --max-dbe D         maximum DBE (default 100)\n"
           "  --radicals          allow radicals (half-integer DBE)\n"
           "  --all               show all mass combinations (any DBE up to the maximum)\n"
           "  --exact             print reals in shortest round-trip form\n"
           "  Example: morvex-cli find --elements chno.csv --mass 195.08765 --ppm 5 --charge 1\n";
}

}  // namespace cli
