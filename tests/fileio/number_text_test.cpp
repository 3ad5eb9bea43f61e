// The leading-number readings shared by the element files, the element dialogs
// and the formula text: atoi's and atof's results where those are defined, and a
// refusal or infinity where they are not.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "fileio/number_text.h"
#include "fileio/peak_lines.h"

TEST(NumberText, LeadingIntegerReadsAsAtoiAndRefusesWhatNoIntHolds) {
    struct Case {
        std::string text;
        std::optional<int> value;
    } const cases[] = {
        {"42", 42},          {"  \t-7,", -7},      {"+3x", 3},        {"", 0},
        {"abc", 0},          {"- 5", 0},           {"12.9", 12},      {"007", 7},
        {"2147483647", INT_MAX},                   {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},              {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(fileio::LeadingInteger(c.text), c.value);
    }
}

TEST(NumberText, LeadingRealReadsAsAtofWithInfinityBeyondTheRange) {
    struct Case {
        std::string text;
        double value;
    } const cases[] = {
        {"12.000000", 12.0}, {" 1.5e3,", 1500.0}, {"-0.25abc", -0.25}, {"", 0.0}, {"x1", 0.0}, {".5", 0.5},
        {"+2.5", 2.5},       {"1e-999", 0.0},     {"1e-99999", 0.0},
        // The same in every locale: a point for the decimals, and no hexadecimal.
        {"1,5", 1.0},        {"0x10", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(fileio::LeadingReal(c.text), c.value);
    }
    EXPECT_EQ(fileio::LeadingReal("1e999"), HUGE_VAL);
    EXPECT_EQ(fileio::LeadingReal("-1e999"), -HUGE_VAL);
    EXPECT_EQ(fileio::LeadingReal("1e99999"), HUGE_VAL);
}

// The strict reading of a whole field or option value: blanks around it are not
// part of it, nothing else is allowed around or inside it, the text reads the
// same in every locale, and what no double holds at full precision is refused.
TEST(NumberText, AWholeFieldIsOneFiniteRealWithBlanksAroundIt) {
    struct Case {
        std::string text;
        std::optional<double> value;  // nullopt: refused
        const char* fault;            // the reason of a refusal
    } const cases[] = {
        {"195.08765", 195.08765, nullptr}, {" 5", 5.0, nullptr},   {"5\t", 5.0, nullptr},
        {" +1e3 ", 1000.0, nullptr},       {"-.5", -0.5, nullptr}, {"1,5", std::nullopt, "not a finite number"},
        {"5 5", std::nullopt, "not a finite number"},   {"\n5", std::nullopt, "not a finite number"},
        {"0x10", std::nullopt, "not a finite number"},  {"inf", std::nullopt, "not a finite number"},
        {"", std::nullopt, "not a finite number"},      {"  ", std::nullopt, "not a finite number"},
        {std::string("195.08\0x", 8), std::nullopt, "not a finite number"},
        {"1e400", std::nullopt, "out of the range of numbers that can be computed with"},
        {"1e-310", std::nullopt, "out of the range of numbers that can be computed with"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        double value = 0.0;
        const char* fault = nullptr;
        const bool read = fileio::ParseFiniteReal(c.text, value, fault);
        ASSERT_EQ(read, c.value.has_value()) << (fault ? fault : "");
        if (read) EXPECT_EQ(value, *c.value);
        else EXPECT_STREQ(fault, c.fault);
    }
}
