// The toolkit layer: the panel, control, table, menu and popup operations the
// program's callbacks use, implemented once over Qt Widgets (gui/toolkit/).
//
// Everything is addressed as (panel handle, control ID), exactly as the panels in
// gui/ui/morvex.uir number them. Callbacks never see a Qt type. Values written through
// these functions never raise events; only the user's own input (or the test
// helpers in toolkit_testing.h, which stand in for the user) does, and a callback
// always runs to its end before the next one starts.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// ---- results ----------------------------------------------------------------------

// Every function returns 0 (or a handle, a count, a FileSelectResult) on success and
// one of these negative codes on failure.
enum ToolkitError {
    TK_ERR_RESOURCE = -1,         // the resource cannot be read or is malformed
    TK_ERR_NO_SUCH_PANEL = -2,    // the resource has no panel with that ID
    TK_ERR_UNBOUND_CALLBACK = -3, // the panel names a callback the table does not bind
    TK_ERR_BAD_PANEL = -4,        // not the handle of a loaded panel
    TK_ERR_BAD_CONTROL = -5,      // the panel has no such control, or it is of another kind
    TK_ERR_BAD_ATTRIBUTE = -6,    // attribute or value not valid for this control
    TK_ERR_BAD_CELL = -7,         // cell, row, column or range outside the table
    TK_ERR_BAD_MENU = -8,         // not a menu bar handle, or no such menu
    TK_ERR_NO_ACTIVE_CELL = -9,   // the table has no rows
    TK_ERR_NOT_STARTED = -10,     // InitCVIRTE has not run
};

// ---- events and callback shapes -------------------------------------------------

enum ToolkitEvent {
    EVENT_NONE = 0,
    EVENT_COMMIT = 1,
    EVENT_VAL_CHANGED = 2,  // tables: the user edited a cell; eventData1 = row, eventData2 = column
    EVENT_LEFT_CLICK = 3,  // eventData1 = vertical, eventData2 = horizontal position, panel coordinates
    EVENT_CLOSE = 11,
};

using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);
using PanelCallbackPtr = int (*)(int panel, int event, void* callbackData, int eventData1,
                                 int eventData2);
using MenuCallbackPtr = void (*)(int menuBar, int menuItem, void* callbackData, int panel);

// The one table through which the resource's callback names are bound. A name in the
// resource that is not in the table makes LoadPanel fail.
struct CallbackTable {
    std::map<std::string, CtrlCallbackPtr> controls;
    std::map<std::string, PanelCallbackPtr> panels;
    std::map<std::string, MenuCallbackPtr> menus;
};
void SetCallbackTable(const CallbackTable& table);
// Every callback name the resource uses that the current table does not bind, as
// "panel PANEL control GO: Go"; empty when the resource and the table agree.
std::vector<std::string> UnresolvedCallbackNames();

// ---- run-time and event loop ------------------------------------------------------

// Starts the run-time (the Qt application). Returns 0 on failure, 1 otherwise.
// argv is the program's argument vector, terminated by a null pointer.
int InitCVIRTE(void* module, char** argv, int reserved);
// Runs the event loop until a callback calls QuitUserInterface; returns its code.
int RunUserInterface();
// Asks the event loop to end once the running callback has returned.
int QuitUserInterface(int code);

// ---- panels ------------------------------------------------------------------------

// The resource file name the program passes; it stands for the resource embedded in
// the program unless SetResourceFile (tests) points elsewhere.
inline constexpr const char* kResourceFile = "morvex.uir";
void SetResourceFile(const std::string& pathOnDisk);  // "" restores the embedded one

// A fresh copy of the panel with the given resource ID, with the resource's initial
// values; a negative handle when the resource has no such panel or cannot be read.
int LoadPanel(int parentPanel, const char* resourceFile, int panelResourceId);
int LoadPanelEx(int parentPanel, const char* resourceFile, int panelResourceId, void* module);
int DisplayPanel(int panel);
int HidePanel(int panel);
int DiscardPanel(int panel);
int SetPanelPos(int panel, int top, int left);

enum PanelAttribute {
    ATTR_TITLE = 1000,  // text
    ATTR_TOP,           // int, screen coordinates of the panel's client area
    ATTR_LEFT,
    ATTR_HEIGHT,
    ATTR_WIDTH,
    ATTR_VISIBLE,  // int 0/1 (also a control attribute)
    ATTR_PANEL_RESOURCE_ID,
};
int GetPanelAttribute(int panel, int attribute, int* value);
int GetPanelAttribute(int panel, int attribute, std::string* value);
int SetPanelAttribute(int panel, int attribute, int value);
int SetPanelAttribute(int panel, int attribute, const std::string& value);

// ---- controls ----------------------------------------------------------------------

enum CtrlAttribute {
    ATTR_DIMMED = 1100,        // int 0/1
    ATTR_CTRL_MODE,            // VAL_HOT or VAL_INDICATOR (editable or display only)
    ATTR_LABEL_BOLD,           // int 0/1
    ATTR_LABEL_TEXT,           // text
    ATTR_CTRL_TOP,             // int, panel coordinates (ATTR_TOP/ATTR_LEFT also accepted)
    ATTR_CTRL_LEFT,
    ATTR_CTRL_HEIGHT,
    ATTR_CTRL_WIDTH,
    ATTR_COLUMN_LABELS_HEIGHT,  // tables: height of the column-label strip
    ATTR_GRID_TOP_OFFSET,       // tables: from the control's top to the top of its cell grid
    ATTR_PRECISION,             // numerics and table columns: decimals shown
};
enum CtrlMode { VAL_HOT = 1, VAL_INDICATOR = 2 };

int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const char* value);
int SetCtrlVal(int panel, int control, const std::string& value);
int GetCtrlVal(int panel, int control, int* value);
int GetCtrlVal(int panel, int control, double* value);
int GetCtrlVal(int panel, int control, std::string* value);
int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, const std::string& value);
int GetCtrlAttribute(int panel, int control, int attribute, int* value);
int GetCtrlAttribute(int panel, int control, int attribute, std::string* value);

// ---- tables ------------------------------------------------------------------------

struct Point {
    int x;  // column, from 1 (or a horizontal position)
    int y;  // row, from 1 (or a vertical position)
};
struct Rect {
    int top;
    int left;
    int height;  // -1: to the last row
    int width;   // -1: to the last column
};
inline Point MakePoint(int x, int y) { return Point{x, y}; }
inline Rect MakeRect(int top, int left, int height, int width) { return Rect{top, left, height, width}; }
inline constexpr Rect VAL_TABLE_ENTIRE_RANGE{1, 1, -1, -1};
int RectContainsPoint(Rect rect, Point point);  // borders inclusive; 1 or 0

enum CellType {
    VAL_USE_MASTER_CELL_TYPE = -1,  // the column's own type (its default)
    VAL_CELL_NUMERIC = 1,
    VAL_CELL_STRING = 2,
};
enum DataType { VAL_INTEGER = 1, VAL_DOUBLE = 2 };
enum ColumnAttribute {
    ATTR_COLUMN_WIDTH = 1200,  // int, pixels
    ATTR_USE_LABEL_TEXT,       // int 0/1: show the label text
    ATTR_COLUMN_LABEL_TEXT,    // text
    ATTR_COLUMN_LABEL_BOLD,    // int 0/1
    ATTR_CELL_TYPE,            // CellType
    ATTR_DATA_TYPE,            // DataType
    ATTR_COLUMN_PRECISION,     // int, decimals shown for VAL_DOUBLE
    ATTR_COLUMN_WIDTH_BY_USER, // int 0/1: the user dragged the width; setting 1 marks a width given back to the user
};

int GetNumTableRows(int panel, int control, int* rows);
int GetNumTableColumns(int panel, int control, int* columns);
// index: the new rows/columns start there (from 1); -1 appends.
int InsertTableRows(int panel, int control, int index, int count, int cellType);
int InsertTableColumns(int panel, int control, int index, int count, int cellType);
// count -1: from index to the end.
int DeleteTableRows(int panel, int control, int index, int count);
int DeleteTableColumns(int panel, int control, int index, int count);
int SetTableCellVal(int panel, int control, Point cell, int value);
int SetTableCellVal(int panel, int control, Point cell, double value);
int SetTableCellVal(int panel, int control, Point cell, const char* value);
int SetTableCellVal(int panel, int control, Point cell, const std::string& value);
// Writes values[0], values[1], ... into `count` cells of one row, from `first`
// rightwards, each as SetTableCellVal with that number would: a whole row of a
// search's hit in one call. Nothing is written when a cell lies outside the table.
int SetTableCellVals(int panel, int control, Point first, const double* values, int count);
// New rows for InsertTableRowBlock, in the order a search finds its hits. Row r
// (from 0) has the numbers numbers[r * numberCount + i], i from 0 to
// numberCount - 1, for the columns firstNumberColumn + i, and, when textColumn is
// not 0, the text from text + textEnds[r - 1] (0 for row 0) to text + textEnds[r]
// for that column.
struct TableRowBlock {
    int count = 0;
    int firstNumberColumn = 1;
    int numberCount = 0;
    const double* numbers = nullptr;
    int textColumn = 0;
    const char* text = nullptr;
    const std::size_t* textEnds = nullptr;
};
// Puts the block's rows in at row 1, each on top of the one before: the table then
// reads as after InsertTableRows of one row at row 1 and SetTableCellVal of each
// of its cells, row by row, so the block's last row ends on top. Cells the block
// does not give are 0 or empty. All the rows go in or none does: when memory runs
// out part way the table is as it was. Nothing is written when a column lies
// outside the table. One call for a search's batch of hits: a million rows cost
// what their cells cost.
int InsertTableRowBlock(int panel, int control, const TableRowBlock& block);
int GetTableCellVal(int panel, int control, Point cell, int* value);
int GetTableCellVal(int panel, int control, Point cell, double* value);
int GetTableCellVal(int panel, int control, Point cell, std::string* value);
int GetActiveTableCell(int panel, int control, Point* cell);  // negative when there is none
int SetActiveTableCell(int panel, int control, Point cell);
int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value);
int SetTableColumnAttribute(int panel, int control, int column, int attribute,
                            const std::string& value);
int GetTableColumnAttribute(int panel, int control, int column, int attribute, int* value);
int GetTableColumnAttribute(int panel, int control, int column, int attribute,
                            std::string* value);
enum SortDirection { VAL_ROW_MAJOR = 0 };
// Reorders the rows of the range by the numeric value of keyColumn (text cells by
// their text); rows with equal keys keep their order.
int SortTableCells(int panel, int control, Rect range, int direction, int keyColumn,
                   int descending);
// The same by the absolute value of keyColumn's numbers (-3 after 2): the size
// of an error, whatever its sign.
int SortTableCellsBySize(int panel, int control, Rect range, int keyColumn, int descending);
// Puts the rows in a new order: row i (from 1) gets the cells row order[i - 1] had.
// `order` names every row once; otherwise nothing moves (TK_ERR_BAD_CELL).
int PermuteTableRows(int panel, int control, const std::vector<int>& order);
// An order of a table's rows made from the texts of one of its columns: given
// them (row 1 first), the places (from 0) of the rows in their new order.
using TableTextOrder = std::function<std::vector<std::size_t>(std::span<const std::string_view>)>;
// Puts the rows in the order `order` gives them by the texts of `column` (number
// cells as they are shown). On a big table `order` runs on another thread while
// the window goes on painting: it must only read what it is given. An order that
// does not name every row once moves nothing (TK_ERR_BAD_CELL).
int SortTableRowsByText(int panel, int control, int column, const TableTextOrder& order);
// The sort arrow on one column's label, pointing up for ascending; column 0 hides it.
int SetTableSortIndicator(int panel, int control, int column, int descending);
int GetTableSortIndicator(int panel, int control, int* column, int* descending);
// The order the columns are shown in, left to right. Columns keep their numbers
// (cells and attributes are addressed as before); those `order` leaves out follow
// it in their own order. A column named twice or out of range changes nothing.
int SetTableColumnOrder(int panel, int control, const std::vector<int>& order);
int GetTableColumnOrder(int panel, int control, std::vector<int>* order);
// Widens every column to what its label and the cells in view need; none narrows.
int FitTableColumnWidths(int panel, int control);
// The rectangle, in the panel's coordinates, that the cells of the range cover.
int GetTableCellRangeRect(int panel, int control, Rect range, Rect* rect);

// ---- plots ----------------------------------------------------------------------------

// One stick of a stick plot: where it stands on the horizontal axis and how high it is.
struct PlotStick {
    double position;
    double height;
};
// A text shown centred over `position`, just above `height`.
struct PlotLabel {
    double position;
    double height;
    std::string text;
};
// The series a plot holds. The pattern is drawn in dark blue; measured peaks, when
// given, in red beside it, and a legend then tells the two apart. The peaks of a
// spectrum that an explanation leaves out (PLOT_UNEXPLAINED) stand in grey among
// the explained ones, given as the pattern, and the legend then names the two.
enum PlotSeries { PLOT_PATTERN = 0, PLOT_MEASURED = 1, PLOT_UNEXPLAINED = 2 };
// Replaces the sticks of one series (an empty list removes it) and shows the whole
// range of the data again.
int SetPlotSticks(int panel, int control, int series, const std::vector<PlotStick>& sticks);
int GetPlotSticks(int panel, int control, int series, std::vector<PlotStick>* sticks);
// Replaces the plot's labels.
int SetPlotLabels(int panel, int control, const std::vector<PlotLabel>& labels);
int GetPlotLabels(int panel, int control, std::vector<PlotLabel>* labels);
// Puts the plot, as shown, on the clipboard as an image.
int CopyPlotImage(int panel, int control);

// ---- clipboard ---------------------------------------------------------------------

int ClipboardPutText(const std::string& text);
int ClipboardGetText(std::string* text);  // "" when the clipboard holds no text

// ---- text boxes ----------------------------------------------------------------------

int InsertTextBoxLine(int panel, int control, int index, const std::string& text);  // -1 appends
int DeleteTextBoxLines(int panel, int control, int firstLine, int count);           // -1: all
int GetNumTextBoxLines(int panel, int control, int* lines);
int GetTextBoxLineLength(int panel, int control, int index, int* length);  // index from 0
int GetTextBoxLine(int panel, int control, int index, std::string* line);

// ---- menus ----------------------------------------------------------------------------

int GetPanelMenuBar(int panel);  // the handle of the panel's menu bar, 0 when none
int DiscardSubMenu(int menuBar, int menuId);
// Labels of the top-level menus still on the bar, as shown ("File", "View").
std::vector<std::string> GetMenuBarMenuLabels(int menuBar);
// An item of a menu bar, for items the program labels as it runs (File >
// Recent): ATTR_ITEM_NAME its label (text, "__" before the Alt key as in the
// resource), ATTR_VISIBLE and ATTR_DIMMED (int 0/1).
enum MenuItemAttribute { ATTR_ITEM_NAME = 1300 };
int SetMenuBarAttribute(int menuBar, int menuItem, int attribute, int value);
int SetMenuBarAttribute(int menuBar, int menuItem, int attribute, const std::string& value);
int GetMenuBarAttribute(int menuBar, int menuItem, int attribute, int* value);
int GetMenuBarAttribute(int menuBar, int menuItem, int attribute, std::string* value);

// ---- popups ----------------------------------------------------------------------------

// Modal message box with an OK button.
int MessagePopup(const std::string& title, const std::string& message);

enum FileSelectButton { VAL_SELECT_BUTTON = 0, VAL_SAVE_BUTTON = 1, VAL_LOAD_BUTTON = 2 };
enum FileSelectResult { VAL_NO_FILE_SELECTED = 0, VAL_EXISTING_FILE_SELECTED = 1, VAL_NEW_FILE_SELECTED = 2 };
struct FileSelectRequest {
    std::string defaultDirectory;  // "" is the current directory
    std::string defaultFileSpec;   // "*.csv"
    // Further patterns the user may pick instead ("*.tsv"); a name typed without a
    // suffix then gets the picked pattern's.
    std::vector<std::string> otherFileSpecs;
    std::string title;
    int buttonLabel = VAL_SELECT_BUTTON;
    bool restrictDirectory = false;
    bool restrictExtension = false;
    bool allowMakeDirectory = false;
};
// A modal choice: a list of check boxes, a text field for entries of one's own and
// further check boxes below it, with OK and Cancel. On OK the request holds what
// the user set and the popup returns 1; on Cancel it is left as it was and the
// popup returns 0.
struct CheckItem {
    std::string label;
    bool checked = false;
};
struct CheckListRequest {
    std::string title;
    std::string listLabel;           // above the list
    std::vector<CheckItem> items;    // the list, laid out in columns
    int rowsPerColumn = 8;
    std::string fieldLabel;          // beside the text field
    std::string fieldText;
    std::vector<CheckItem> options;  // below the field, one a line
    std::string note;                // a line of explanation at the bottom, may be empty
};
int CheckListPopup(CheckListRequest& request);

// A modal choice of one entry of a list (a file's spectra), with OK and Cancel; a
// double click on an entry is OK. The entry *chosen names (from 0) is selected
// when the popup opens. On OK *chosen is the entry selected and the popup returns
// 1; on Cancel it returns 0 and *chosen stays as it was.
struct ListChoiceRequest {
    std::string title;
    std::string label;               // above the list
    std::vector<std::string> items;  // one line each
};
int ListChoicePopup(const ListChoiceRequest& request, int* chosen);

// Modal file dialog; fills path and returns a FileSelectResult (0 when cancelled).
int FileSelectPopup(const FileSelectRequest& request, std::string* path);
// The file the user picks to open, through the dialog with the load button on
// the desktop folder (or the folder the dialog was last left in); "" when the
// user cancels.
std::string ChooseFileToLoad(const std::string& title, const std::string& fileSpec);
// The user's desktop folder, where the program's file dialogs open; the home
// folder when there is no desktop folder.
std::string UserDesktopFolder();
// The program's arguments once the run-time has taken its own (-platform,
// -style, ...): the program's name first.
std::vector<std::string> ProgramArguments();

// ---- remembered settings ---------------------------------------------------------------

// Values kept for the user from one run to the next (folders, recent files, the
// search settings), under keys such as "search/ppm"; "" or an empty list for a
// key never set. The sizes of resizable panels are kept by the toolkit itself:
// a panel opens at the size it last had, never smaller than the resource's.
std::string GetSetting(const std::string& key);
void SetSetting(const std::string& key, const std::string& value);
std::vector<std::string> GetSettingList(const std::string& key);
void SetSettingList(const std::string& key, const std::vector<std::string>& values);

// ---- long operations -----------------------------------------------------------------

// A callback that may run for long (a wide search) brackets its work with BeginBusy and
// EndBusy and calls BusyCancelled often. Once `delayMs` have passed, a modal window with
// `title`, the progress text and a Cancel button appears; while it is up the program's
// other windows take no input, so nothing can change under the running work.
// BusyCancelled keeps that window responsive, shows `progress`, and returns 1 once the
// user has pressed Cancel (0 otherwise). Before the window is up it lets the windows
// paint and timers run, without taking the user's input. Cheap to call: it looks at
// the clock and does real work only every 25 milliseconds.
void BeginBusy(const std::string& title, int delayMs);
int BusyCancelled(const std::string& progress);
void EndBusy();
// Lets the windows paint what changed and timers run, without taking the user's
// input: for a long callback waiting on work that has nothing to show yet.
void ProcessDrawEvents();

// ---- rounding and sorting --------------------------------------------------------------

int RoundRealToNearestInteger(double value);  // halves away from zero
int DoubleCompare(const void* a, const void* b);  // -1, 0, 1
void HeapSort(void* array, int count, int elementSize, int (*compare)(const void*, const void*));
