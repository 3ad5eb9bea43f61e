#include "elements/element_files_menu.h"

#include <new>
#include <optional>
#include <vector>

#include "elements/element_file.h"
#include "elements/element_tables.h"
#include "fileio/atomic_write.h"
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

}  // namespace

void SAVE(int, int, void*, int) {
    const std::optional<std::string> path = askForFile(elements::saveDialogRequest());
    RebuildElementList();
    if (!path) return;
    const std::vector<search::ElementRow> rows = search::RowsFromList(L);
    if (const std::string problems = elements::RowsThatWouldNotReadBack(rows); !problems.empty()) {
        MessagePopup(elements::kFileErrorTitle,
                     "\"" + *path + "\" was not saved: these rows could not be read back from an element file:\n" +
                         problems);
        return;
    }
    std::optional<fileio::Problem> problem;
    try {
        problem = elements::SaveElementFile(*path, rows);
    } catch (const std::bad_alloc&) {
        problem = fileio::Problem{
            "\"" + *path + "\" was not saved: there is not enough memory to write it. The file is as it was.", *path};
    }
    if (problem) MessagePopup(elements::kFileErrorTitle, problem->what);
}

void LOAD(int, int, void*, int) {
    const std::optional<std::string> path = askForFile(elements::loadDialogRequest());
    if (!path) return;
    if (const std::string problem = fileio::RegularFileProblem(*path); !problem.empty()) {
        MessagePopup(elements::kFileErrorTitle, problem);
        return;
    }
    elements::ElementFileContents contents;
    try {
        contents = elements::ReadElementFile(*path);
    } catch (const std::bad_alloc&) {
        // Read whole before any row is added, so the tables stay as they were.
        MessagePopup(elements::kFileErrorTitle, "\"" + *path + "\" was not loaded: there is not enough memory to read it.");
        return;
    }
    elements::AddElementsIfNew(contents.rows, elements::ListPlacement::FirstNodeWhenTableEmpty);

    std::string report = contents.problem ? contents.problem->what : std::string();
    if (!contents.refused.empty()) {
        if (!report.empty()) report += "\n";
        report += elements::DescribeRefusedLines(*path, contents.refused);
    }
    if (!report.empty()) MessagePopup(elements::kFileErrorTitle, report);
}
