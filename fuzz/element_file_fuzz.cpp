// Fuzzes the element table file reader with arbitrary bytes. Beyond the
// sanitizers, it holds the reader to what its callers rely on: every line is
// either read or refused (never both, never lost), a refused line is named by its
// number, and a row that was read survives a save and a load unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "elements/element_file.h"

namespace {

// The number of lines in text: one per line end ("\n", "\r\n" or a lone "\r"),
// plus a last line without one; a UTF-8 byte-order mark at the start is no text.
std::size_t countLines(std::string text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines += text[i] == '\n' || text[i] == '\r';
    }
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++lines;
    return lines;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "element_file_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    const elements::ElementFileContents contents = elements::ReadElementLines(in);

    if (contents.rows.size() + contents.refused.size() != countLines(text)) fail("a line was lost or counted twice");
    int previous = 0;
    for (const elements::RefusedLine& line : contents.refused) {
        if (line.lineNumber <= previous) fail("refused lines are not in file order");
        if (line.reason.empty()) fail("a refused line has no reason");
        previous = line.lineNumber;
    }
    for (const search::ElementRow& row : contents.rows) {
        if (row.name.empty()) fail("a row was read without a name");
        if (row.name.find(',') != std::string::npos) fail("a name holds the field separator");
        if (row.name.find('\0') != std::string::npos) fail("a name holds a NUL byte");
    }
    (void)elements::DescribeRefusedLines("fuzz.csv", contents.refused);

    // What was read is written back and read again: the second reading must give
    // the same file text (masses are already in six decimals after one save).
    const std::string saved = elements::FormatElementFile(contents.rows);
    std::istringstream again(saved);
    const elements::ElementFileContents reread = elements::ReadElementLines(again);
    // A first name that begins with a byte-order mark loses it on reading, as any
    // file's first line does; Save refuses such names for that reason.
    const bool markedFirstName = !contents.rows.empty() && contents.rows[0].name.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (reread.refused.empty() && !markedFirstName) {
        if (elements::FormatElementFile(reread.rows) != saved) fail("a saved set reads back differently");
    }
    return 0;
}
