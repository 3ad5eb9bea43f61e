#include "gui/app/main/databases_dialog.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>

#include "compounds/databases.h"
#include "compounds/hmdb.h"
#include "fileio/atomic_write.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"

namespace {

namespace db_ids = ids::DATABASES;

constexpr const char* kTitle = "Databases";
constexpr const char* kListsKey = "databases/lists";
constexpr const char* kHmdbKey = "databases/hmdb";
constexpr const char* kKnownOnlyKey = "databases/knownOnly";
constexpr const char* kPreferKnownKey = "databases/preferKnown";

DatabaseChoice gChoice;
int gPanel = 0;

// What LoadDatabases was last given and read, kept while its files stay as they were.
struct Loaded {
    std::vector<std::string> sources;
    std::string stamp;
    compounds::LoadedDatabases databases;
};
std::optional<Loaded> gLoaded;

std::vector<std::string> sourcesOf(const DatabaseChoice& choice) {
    std::vector<std::string> sources = choice.lists;
    if (choice.hmdb) sources.push_back(compounds::kHmdbName);
    return sources;
}

// The databases of these sources, read again only when they or their files changed.
const compounds::LoadedDatabases& loadedFor(const std::vector<std::string>& sources) {
    const std::string stamp = compounds::DatabasesStamp(sources);
    if (!gLoaded || gLoaded->sources != sources || stamp.empty() || gLoaded->stamp != stamp) {
        gLoaded.reset();  // the table read before is let go before the next is read
        gLoaded = Loaded{sources, stamp, compounds::LoadDatabases(sources)};
    }
    return gLoaded->databases;
}

void remember(const DatabaseChoice& choice) {
    SetSettingList(kListsKey, choice.lists);
    SetSetting(kHmdbKey, choice.hmdb ? "1" : "");
    SetSetting(kKnownOnlyKey, choice.knownOnly ? "1" : "");
    SetSetting(kPreferKnownKey, choice.preferKnown ? "1" : "");
}

bool hmdbInstalled() {
    for (const std::string& file : compounds::HmdbFiles(compounds::HmdbFolder())) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) return false;
    }
    return true;
}

std::string hmdbNotInstalled() {
    return std::string("HMDB is not installed: the Debian package ") + compounds::kHmdbPackage +
           " provides it (apt-get install " + compounds::kHmdbPackage + ").";
}

// "HMDB 4.0, 114,081 compounds ...": a note of LoadDatabases without its label.
std::string withoutLabel(const std::string& note) {
    const std::size_t colon = note.find(": ");
    return colon == std::string::npos ? note : note.substr(colon + 2);
}

// Whether the panel loaded before is still there (a restart of the toolkit frees
// every panel).
bool panelLoaded() {
    int id = 0;
    return gPanel > 0 && GetPanelAttribute(gPanel, ATTR_PANEL_RESOURCE_ID, &id) == 0 && id == DATABASES;
}

// The panel as the choice stands: each list with what it holds, HMDB's state and
// the two options.
void showChoice() {
    DeleteTableRows(gPanel, db_ids::LISTS, 1, -1);
    const int lists = static_cast<int>(gChoice.lists.size());
    std::vector<std::string> notes;
    std::string problem;
    if (gChoice.active()) {
        const compounds::LoadedDatabases& loaded = loadedFor(sourcesOf(gChoice));
        notes = loaded.notes;
        if (loaded.problem) problem = loaded.problem->what;
    }
    if (lists > 0) InsertTableRows(gPanel, db_ids::LISTS, -1, lists, VAL_USE_MASTER_CELL_TYPE);
    for (int r = 1; r <= lists; ++r) {
        const std::size_t i = static_cast<std::size_t>(r - 1);
        SetTableCellVal(gPanel, db_ids::LISTS, MakePoint(1, r), gChoice.lists[i]);
        SetTableCellVal(gPanel, db_ids::LISTS, MakePoint(2, r), i < notes.size() ? withoutLabel(notes[i]) : "");
    }
    SetCtrlVal(gPanel, db_ids::HMDB, gChoice.hmdb ? 1 : 0);
    std::string hmdb;
    if (!hmdbInstalled())
        hmdb = hmdbNotInstalled();
    else if (gChoice.hmdb && notes.size() == gChoice.lists.size() + 1)
        hmdb = withoutLabel(notes.back());
    else
        hmdb = "Installed (openms-common); read when chosen.";
    SetCtrlVal(gPanel, db_ids::HMDBNOTE, hmdb);
    SetCtrlVal(gPanel, db_ids::KNOWNONLY, gChoice.knownOnly ? 1 : 0);
    SetCtrlVal(gPanel, db_ids::PREFERKNOWN, gChoice.preferKnown ? 1 : 0);
    SetCtrlVal(gPanel, db_ids::PROBLEM, problem);
}

// A list is taken only once it reads whole: its refusal names the line.
void addList() {
    const std::string path = ChooseFileToLoad("Add Compound List", "Compound lists (*.tsv *.csv *.txt)");
    if (path.empty()) return;
    if (std::find(gChoice.lists.begin(), gChoice.lists.end(), path) != gChoice.lists.end()) {
        MessagePopup(kTitle, path + " is in the list already.");
        return;
    }
    // Opening a FIFO would wait for a writer for ever, with the window frozen.
    if (const std::string problem = fileio::RegularFileProblem(path); !problem.empty()) {
        MessagePopup(kTitle, "The compound list was not added: " + problem);
        return;
    }
    const compounds::LoadedDatabases alone = compounds::LoadDatabases(std::vector<std::string>{path});
    if (alone.problem) {
        MessagePopup(kTitle, "The compound list was not added: " + alone.problem->what);
        return;
    }
    gChoice.lists.push_back(path);
}

void removeList() {
    Point active{};
    if (GetActiveTableCell(gPanel, db_ids::LISTS, &active) < 0) return;
    const auto row = static_cast<std::size_t>(active.y - 1);
    if (row < gChoice.lists.size()) gChoice.lists.erase(gChoice.lists.begin() + static_cast<std::ptrdiff_t>(row));
}

void takeCheckBox(int control) {
    int on = 0;
    GetCtrlVal(gPanel, control, &on);
    if (control == db_ids::HMDB) {
        if (on && !hmdbInstalled()) {
            MessagePopup(kTitle, hmdbNotInstalled());
            on = 0;
        }
        gChoice.hmdb = on != 0;
    } else if (control == db_ids::KNOWNONLY) {
        gChoice.knownOnly = on != 0;
    } else if (control == db_ids::PREFERKNOWN) {
        gChoice.preferKnown = on != 0;
    }
}

void sayOutOfMemory() {
    gLoaded.reset();
    MessagePopup(kTitle, "There is not enough memory to read the compound databases.");
}

}  // namespace

const DatabaseChoice& CurrentDatabaseChoice() { return gChoice; }

void RestoreDatabaseChoice() {
    DatabaseChoice choice;
    choice.lists = GetSettingList(kListsKey);
    choice.hmdb = GetSetting(kHmdbKey) == "1";
    choice.knownOnly = GetSetting(kKnownOnlyKey) == "1";
    choice.preferKnown = GetSetting(kPreferKnownKey) == "1";
    gChoice = std::move(choice);
    gLoaded.reset();
}

ChosenCompounds ChosenKnownCompounds() {
    if (!gChoice.active()) return {};
    const compounds::LoadedDatabases& loaded = loadedFor(sourcesOf(gChoice));
    if (loaded.problem) return {nullptr, loaded.problem->what};
    return {loaded.known, {}};
}

void Databases_callback(int, int, void*, int) {
    try {
        if (!panelLoaded()) gPanel = LoadPanel(0, kResourceFile, DATABASES);
        if (gPanel < 0) {
            MessagePopup("Error", "The databases panel could not be loaded.");
            return;
        }
        showChoice();
        DisplayPanel(gPanel);
    } catch (const std::bad_alloc&) {
        sayOutOfMemory();
    }
}

int DatabasesControl_Callback(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT || panel != gPanel) return 0;
    try {
        if (control == db_ids::ADDLIST)
            addList();
        else if (control == db_ids::REMOVE)
            removeList();
        else if (control == db_ids::CLOSE) {
            HidePanel(panel);
            return 0;
        } else
            takeCheckBox(control);
        remember(gChoice);
        showChoice();
    } catch (const std::bad_alloc&) {
        sayOutOfMemory();
    }
    return 0;
}

int DatabasesPanel_Callback(int panel, int event, void*, int, int) {
    if (event == EVENT_CLOSE) HidePanel(panel);
    return 0;
}

void AddDatabaseCallbacks(CallbackTable& table) {
    table.menus["Databases_callback"] = Databases_callback;
    table.controls["DatabasesControl_Callback"] = DatabasesControl_Callback;
    table.panels["DatabasesPanel_Callback"] = DatabasesPanel_Callback;
}
