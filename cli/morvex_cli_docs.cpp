// Writes morvex-cli's manual page and bash completion from its option
// declarations, at build time:
//   morvex-cli-docs completion OUTPUT
//   morvex-cli-docs man TEMPLATE VERSION OUTPUT
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "cli/command_docs.h"

namespace {

int writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (out) return 0;
    std::cerr << "morvex-cli-docs: cannot write " << path << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const cli::CommandSet set;
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "completion" && argc == 3) return writeFile(argv[2], cli::BashCompletion(set.commands()));
    if (what == "man" && argc == 5) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::cerr << "morvex-cli-docs: cannot read " << argv[2] << '\n';
            return 2;
        }
        const std::string text(std::istreambuf_iterator<char>(in), {});
        return writeFile(argv[4], cli::ManPage(text, set.commands(), argv[3]));
    }
    std::cerr << "usage: morvex-cli-docs completion OUTPUT | man TEMPLATE VERSION OUTPUT\n";
    return 2;
}
