// A hit's composition as a formula string in Hill order: carbon first, hydrogen
// second, then the other symbols alphabetically (all alphabetically when there is
// no carbon); heavy isotopes in brackets right after their element
// ("C7[13C]H11N4O2"); a name with no known symbol stands as it is, at the end.
#pragma once

#include <span>
#include <string>

namespace cli {

struct NamedCount {
    std::string_view name;  // the element table's name: "Carbon", "13C", "Foo"
    int count;
};

std::string HillFormula(std::span<const NamedCount> composition);

}  // namespace cli
