#include "gui/app/elements/element_files_menu.h"

#include <new>
#include <optional>
#include <vector>

#include "elements/element_file.h"
#include "gui/app/elements/element_tables.h"
#include "fileio/atomic_write.h"
#include "search/element_list.h"
#include "gui/app/main/go.h"
#include "gui/app/shell/recent_files.h"

namespace elements {

FileSelectRequest SaveDialogRequest() {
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

FileSelectRequest LoadDialogRequest() {
    FileSelectRequest request = SaveDialogRequest();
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

namespace {

void saveElementFile(std::string& chosen) {
    const std::optional<std::string> path = askForFile(elements::SaveDialogRequest());
    RebuildElementList();
    if (!path) return;
    chosen = *path;
    const std::vector<search::ElementRow> rows = search::RowsFromList(L);
    if (const std::string problems = elements::RowsThatWouldNotReadBack(rows); !problems.empty()) {
        MessagePopup(elements::kFileErrorTitle,
                     "\"" + *path + "\" was not saved: these rows could not be read back from an element file:\n" +
                         problems);
        return;
    }
    if (const std::optional<fileio::Problem> problem = elements::SaveElementFile(*path, rows))
        MessagePopup(elements::kFileErrorTitle, problem->what);
    else
        RememberRecentFile(RecentKind::ElementSet, *path);
}

void loadElementFileAt(const std::string& path) {
    if (const std::string problem = fileio::RegularFileProblem(path); !problem.empty()) {
        MessagePopup(elements::kFileErrorTitle, problem);
        return;
    }
    // Read whole before any row is added, and the rows added all or none.
    const elements::ElementFileContents contents = elements::ReadElementFile(path);
    elements::AddElementsIfNew(contents.rows, elements::ListPlacement::FirstNodeWhenTableEmpty);
    if (!contents.problem) RememberRecentFile(RecentKind::ElementSet, path);

    std::string report = contents.problem ? contents.problem->what : std::string();
    if (!contents.refused.empty()) {
        if (!report.empty()) report += "\n";
        report += elements::DescribeRefusedLines(path, contents.refused);
    }
    if (!report.empty()) MessagePopup(elements::kFileErrorTitle, report);
}

void loadElementFile(std::string& chosen) {
    const std::optional<std::string> path = askForFile(elements::LoadDialogRequest());
    if (!path) return;
    chosen = *path;
    loadElementFileAt(*path);
}

std::string fileNamed(const std::string& path) { return path.empty() ? "The file" : "\"" + path + "\""; }

void sayNotLoaded(const std::string& path) {
    MessagePopup(elements::kFileErrorTitle, fileNamed(path) +
                                                " was not loaded: there is not enough memory to read it. The "
                                                "element table is as it was.");
}

}  // namespace

void LoadElementFile(const std::string& path) {
    try {
        loadElementFileAt(path);
    } catch (const std::bad_alloc&) {
        sayNotLoaded(path);
    }
}

// Running out of memory anywhere in a save or a load is said; the element table
// and the file stay as they were (a save replaces the file only once it is
// written whole, and a load adds its rows all or none).
void SAVE(int, int, void*, int) {
    std::string path;
    try {
        saveElementFile(path);
    } catch (const std::bad_alloc&) {
        MessagePopup(elements::kFileErrorTitle,
                     fileNamed(path) + " was not saved: there is not enough memory to write it. The file is as it was.");
    }
}

void LOAD(int, int, void*, int) {
    std::string path;
    try {
        loadElementFile(path);
    } catch (const std::bad_alloc&) {
        sayNotLoaded(path);
    }
}
