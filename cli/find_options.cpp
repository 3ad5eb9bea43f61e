#include "cli/find_options.h"

#include "cli/input_error.h"
#include "cli/number_text.h"
#include "cli/peak_list.h"

namespace cli {

namespace {

constexpr const char* kSummary =
    "Every elemental composition of the element set whose m/z lies within the tolerance of each measured mass, "
    "as CSV, newest hit first as the results table shows them.";

constexpr const char* kExample =
    "  Example:\n"
    "    morvex-cli find --elements chno.csv --mass 195.08765 --ppm 5 --charge 1\n";

}  // namespace

void declareFindOptions(CommandLine& command, FindOptions& o) {
    command.value("-e,--elements", "SET.csv", "element set written by File > Save (name,valence,mass,Min,Max)",
                  textValue(o.elementFile))
        .required()
        .files();
    command.repeatable("-m,--mass", "M", "measured mass: the ion's m/z, or the neutral mass at charge 0",
                       [&o](const std::string& name, const std::string& text) {
                           o.masses.push_back(readMeasuredMass(name, text));
                       });
    command
        .repeatable("--peaks", "FILE", "more measured masses, the first field of each line",
                    [&o](const std::string&, const std::string& path) {
                        const std::vector<double> peaks = readPeakList(path);
                        o.masses.insert(o.masses.end(), peaks.begin(), peaks.end());
                    })
        .files();
    command.value("-p,--ppm", "P", "tolerance in ppm (default 10)",
                  realAtLeast(0.0, "a tolerance cannot be negative", o.settings.ppm));
    command.value("-z,--charge", "Z", "signed charge, -20 to 20 (default 0: neutral mass)",
                  wholeNumberIn(-20, 20, o.settings.charge));
    command.value("--max-dbe", "D", "maximum DBE (default 100)", realValue(o.settings.acceptance.maxDbe));
    command.flag("--radicals", "allow radicals (half-integer DBE)", o.settings.acceptance.radicals);
    command.flag("--all", "show all mass combinations (any DBE up to the maximum)", o.settings.acceptance.showAll);
    command.flag("--exact", "print reals in shortest round-trip form", o.exact);
    command.details(kExample);
    command.exitStatus(130, "interrupted (Ctrl+C): the hits found until then are printed");
}

FindOptions parseFindOptions(const std::vector<std::string>& args) {
    FindOptions o;
    CommandLine command("find", kSummary);
    declareFindOptions(command, o);
    if (!command.parse(args)) {
        o.help = true;
        return o;
    }
    if (o.masses.empty()) throw InputError{"no measured mass: give --mass M or --peaks FILE"};
    return o;
}

const char* findCommandHelp() {
    static const std::string help = [] {
        FindOptions unused;
        CommandLine command("find", kSummary);
        declareFindOptions(command, unused);
        return command.help();
    }();
    return help.c_str();
}

}  // namespace cli
