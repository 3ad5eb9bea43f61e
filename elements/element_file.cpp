#include "elements/element_file.h"

#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "fileio/atomic_write.h"
#include "fileio/bounded_line.h"
#include "fileio/number_text.h"
#include "elements/element_bounds.h"

namespace elements {

std::string FormatElementLine(const search::ElementRow& row) {
    const int size = std::snprintf(nullptr, 0, "%s,%d,%f,%d,%d\n", row.name.c_str(), row.valence, row.exactMass,
                                   row.min, row.max);
    std::string line(static_cast<std::size_t>(size), '\0');
    std::snprintf(line.data(), line.size() + 1, "%s,%d,%f,%d,%d\n", row.name.c_str(), row.valence, row.exactMass,
                  row.min, row.max);
    return line;
}

std::string FormatElementFile(const std::vector<search::ElementRow>& rows) {
    std::string text;
    for (const search::ElementRow& row : rows) text += FormatElementLine(row);
    return text;
}

namespace {

// Splits like strtok: leading separators are skipped and a run of separators
// counts as one. Returns the next piece, or nothing at the end of the line.
class Pieces {
public:
    explicit Pieces(std::string_view line) : rest_(line) {}
    std::optional<std::string_view> next(std::string_view separators) {
        const std::size_t start = rest_.find_first_not_of(separators);
        if (start == std::string_view::npos) {
            rest_ = {};
            return std::nullopt;
        }
        rest_.remove_prefix(start);
        const std::size_t end = rest_.find_first_of(separators);
        const std::string_view piece = rest_.substr(0, end);
        rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
        return piece;
    }

private:
    std::string_view rest_;
};

// atoi's reading, but a number beyond a count's range is refused rather than wrapped.
std::optional<int> readInteger(std::string_view piece) { return fileio::LeadingInteger(piece); }

double readReal(std::string_view piece) { return fileio::LeadingReal(piece); }

std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

std::string tooLongReason() {
    return "it is longer than " + std::to_string(kMaxElementLineLength) + " characters";
}

// Reads one line into a row, or says why not.
std::optional<search::ElementRow> parseLine(const std::string& line, std::string* reason) {
    if (line.find('\0') != std::string::npos) {
        *reason = "it contains a NUL byte";
        return std::nullopt;
    }
    Pieces pieces(line);
    const auto name = pieces.next(",");
    const auto valence = pieces.next(",");
    const auto mass = pieces.next(",");
    const auto min = pieces.next(",");
    const auto max = pieces.next(" ");
    if (!name || !valence || !mass || !min || !max) {
        *reason = "it has fewer than five fields (name, valence, mass, Min, Max)";
        return std::nullopt;
    }
    const auto v = readInteger(*valence), lo = readInteger(*min), hi = readInteger(*max);
    if (!v || !lo || !hi) {
        *reason = "a whole number in it is too large";
        return std::nullopt;
    }
    // A negative Min would let a search report formulas with negative atom counts.
    if (*lo < 0) {
        *reason = "its Min is below 0, and an atom count cannot be negative";
        return std::nullopt;
    }
    if (std::string fault = ValenceFault(*v); !fault.empty()) {
        *reason = std::move(fault);
        return std::nullopt;
    }
    return search::ElementRow{std::string(*name), *v, readReal(*mass), *lo, *hi};
}

}  // namespace

ElementFileContents ReadElementLines(std::istream& in) {
    ElementFileContents contents;
    fileio::BoundedLine line;
    int number = 0;
    while (fileio::ReadBoundedLine(in, kMaxElementLineLength, line)) {
        ++number;
        // One line past the limit is enough to refuse the file; the rest is not read.
        if (contents.rows.size() + contents.refused.size() > kMaxElementRows) break;
        std::string reason;
        if (line.tooLong) {
            contents.refused.push_back({number, tooLongReason()});
        } else if (auto row = parseLine(withoutLineEnd(std::move(line.text)), &reason)) {
            contents.rows.push_back(std::move(*row));
        } else {
            contents.refused.push_back({number, reason});
        }
    }
    return contents;
}

ElementFileContents ReadElementFile(const std::string& path) {
    ElementFileContents contents;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        contents.problem = fileio::Problem{"Could not open \"" + path + "\": " + std::strerror(errno) + ".", path};
        return contents;
    }
    contents = ReadElementLines(in);
    if (in.bad()) contents.problem = fileio::Problem{"Could not read \"" + path + "\" to its end.", path};
    if (contents.rows.size() + contents.refused.size() > kMaxElementRows) {
        contents = {};
        contents.problem = fileio::Problem{"\"" + path + "\" has more than " + std::to_string(kMaxElementRows) +
                                               " lines, and an element set holds at most " +
                                               std::to_string(kMaxElementRows) + " elements; nothing was read.",
                                           path};
    }
    return contents;
}

std::optional<fileio::Problem> SaveElementFile(const std::string& path, const std::vector<search::ElementRow>& rows) {
    std::string reason = fileio::WriteFileAtomically(path, FormatElementFile(rows));
    if (reason.empty()) return std::nullopt;
    return fileio::Problem{std::move(reason), path};
}

std::string DescribeRefusedLines(const std::string& path, const std::vector<RefusedLine>& refused) {
    // A message box of thousands of lines would not fit on the screen; the first
    // ones show what is wrong with the file.
    constexpr std::size_t kMaxListed = 20;
    std::string text = "Some lines of \"" + path + "\" could not be read and were left out:\n";
    for (std::size_t i = 0; i < refused.size() && i < kMaxListed; ++i)
        text += "line " + std::to_string(refused[i].lineNumber) + ": " + refused[i].reason + "\n";
    if (refused.size() > kMaxListed) text += "... and " + std::to_string(refused.size() - kMaxListed) + " more lines.\n";
    return text;
}

std::string RowsThatWouldNotReadBack(const std::vector<search::ElementRow>& rows) {
    std::string problems;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::istringstream line(FormatElementLine(rows[i]));
        const ElementFileContents back = ReadElementLines(line);
        const bool same = back.refused.empty() && back.rows.size() == 1 && back.rows[0].name == rows[i].name &&
                          back.rows[0].valence == rows[i].valence && back.rows[0].min == rows[i].min &&
                          back.rows[0].max == rows[i].max;
        if (same) continue;
        const std::string why = !back.refused.empty()
                                    ? back.refused.front().reason
                                    : "it would read back as other values (a name must not be empty or hold a comma)";
        problems += "row " + std::to_string(i + 1) + " (\"" + rows[i].name + "\"): " + why + "\n";
    }
    return problems;
}

}  // namespace elements
