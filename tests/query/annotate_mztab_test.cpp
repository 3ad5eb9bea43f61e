// The adducts of an annotated run as mzTab-M writes them: the charge with its
// number, and nothing for an ion its pattern does not allow.
#include <gtest/gtest.h>

#include "query/annotate_mztab.h"

namespace {

TEST(MzTabAdduct, TheChargeCountedAndOnlyWhatThePatternAllows) {
    const struct {
        const char* text;
        const char* mzTab;
    } cases[] = {
        {"[M+H]+", "[M+H]1+"},       {"[M-H]-", "[M-H]1-"},           {"[M+2H]2+", "[M+2H]2+"},
        {"[2M+Na]+", "[2M+Na]1+"},   {"[M-H2O+H]+", "[M-H2O+H]1+"},   {"[M+ACN+H]+", "[M+ACN+H]1+"},
        {"[M]+", "[M]1+"},           {"[M]+*", ""},                   {"[M-H2O]+.", ""},
        {"M+H", ""},                 {"[M+H]", ""},                   {"[M+]+", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(query::MzTabAdduct(c.text), c.mzTab) << c.text;
}

}  // namespace
