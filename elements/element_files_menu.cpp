#include "elements/element_files_menu.h"

#include <optional>
#include <sstream>
#include <vector>

#include "elements/element_file.h"
#include "elements/element_tables.h"
#include "search/element_list.h"
#include "search/go.h"

namespace elements {

FileSelectRequest saveDialogRequest() {
    FileSelectRequest request;
    request.defaultDirectory = UserDesktopFolder();
    request.defaultFileSpec = kElementFileSpec;
    request.title = kSaveDialogTitle;
    request.buttonLabel = VAL_SAVE_BUTTON;
    request.restrictDirectory = false;
    request.restrictExtension = true;
    request.allowMakeDirectory = true;
    return request;
}

FileSelectRequest loadDialogRequest() {
    FileSelectRequest request = saveDialogRequest();
    request.title = kLoadDialogTitle;
    request.buttonLabel = VAL_LOAD_BUTTON;
    request.allowMakeDirectory = false;
    return request;
}

}  // namespace elements

namespace {

std::optional<std::string> askForFile(const FileSelectRequest& request) {
    std::string path;
    if (FileSelectPopup(request, &path) <= 0 || path.empty()) return std::nullopt;
    return path;
}

// The list's elements in chain order, walked with a cursor of our own so that Pos
// stays on the last node. A blank first node holds no element.
std::vector<search::ElementRow> listElements(List list) {
    std::vector<search::ElementRow> rows;
    for (Position p = Header(list); p != nullptr; p = Advance(p)) {
        if (p == list && search::IsBlankFirstNode(list)) continue;
        const ElementNode* node = Retrieve(p);
        rows.push_back(search::ElementRow{node->name, node->valence, node->exactMass, node->min, node->max});
    }
    return rows;
}

// A name with a comma, an empty name or a line too long for the reader would be
// written without complaint but come back as another element, or not at all.
// Such rows are named to the user instead, so that no save writes a file that
// silently loads differently.
std::string rowsThatWouldNotReadBack(const std::vector<search::ElementRow>& rows) {
    std::string problems;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::istringstream line(elements::FormatElementLine(rows[i]));
        const elements::ElementFileContents back = elements::ReadElementLines(line);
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

}  // namespace

void SAVE(int, int, void*, int) {
    const std::optional<std::string> path = askForFile(elements::saveDialogRequest());
    RebuildElementList();
    if (!path) return;
    const std::vector<search::ElementRow> rows = listElements(L);
    if (const std::string problems = rowsThatWouldNotReadBack(rows); !problems.empty()) {
        MessagePopup(elements::kFileErrorTitle,
                     "\"" + *path + "\" was not saved: these rows could not be read back from an element file:\n" +
                         problems);
        return;
    }
    if (const std::string error = elements::SaveElementFile(*path, rows); !error.empty())
        MessagePopup(elements::kFileErrorTitle, error);
}

void LOAD(int, int, void*, int) {
    const std::optional<std::string> path = askForFile(elements::loadDialogRequest());
    if (!path) return;
    std::string error;
    const elements::ElementFileContents contents = elements::ReadElementFile(*path, &error);
    for (const search::ElementRow& row : contents.rows)
        elements::AddElementIfNew(row, elements::ListPlacement::FirstNodeWhenTableEmpty);

    std::string report = error;
    if (!contents.refused.empty()) {
        if (!report.empty()) report += "\n";
        report += elements::DescribeRefusedLines(*path, contents.refused);
    }
    if (!report.empty()) MessagePopup(elements::kFileErrorTitle, report);
}
