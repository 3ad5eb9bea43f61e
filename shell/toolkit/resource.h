// The user-interface resource as plain records: what morvex.uir declares for every
// panel, control, table column and menu bar. The reader checks the description as it
// goes and names the panel and control of anything it refuses.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

enum class ControlKind {
    CommandButton,
    Numeric,
    String,
    TextBox,
    CheckBox,
    RadioButton,
    Table,
    TextMessage,
    Decoration,
};

enum class LabelPlacement { Top, Left };

// How a table column stores and shows its cells.
enum class ColumnCells { Text, Integer, Real };

struct ColumnDesc {
    std::string title;
    ColumnCells cells = ColumnCells::Real;
    int precision = 2;
    int width = 75;
};

struct FontDesc {
    std::string family;  // empty: the application's font
    bool bold = false;
    int pixelSize = 0;  // 0: the application's size
};

struct ControlDesc {
    std::string constant;
    int id = 0;
    ControlKind kind = ControlKind::CommandButton;
    std::string label;  // as stored, "__" marking the access key
    LabelPlacement labelPlacement = LabelPlacement::Top;
    FontDesc labelFont;
    int top = 0;
    int left = 0;
    int height = 0;  // 0: the widget's natural size
    int width = 0;
    std::string callback;  // empty: none
    bool indicator = false;
    bool dimmed = false;
    bool visible = true;
    // numerics
    bool integer = false;
    int precision = 0;
    std::optional<double> minimum;  // none: the value type's own limit
    std::optional<double> maximum;
    double number = 0;
    // strings, text boxes and text messages
    std::string text;
    // tables
    std::vector<ColumnDesc> columns;
};

struct MenuItemDesc {
    std::string constant;
    int id = 0;
    std::string label;
    std::string callback;
};

struct MenuDesc {
    std::string constant;
    int id = 0;
    std::string label;
    std::vector<MenuItemDesc> items;
};

struct MenuBarDesc {
    std::string constant;
    int id = 0;
    std::vector<MenuDesc> menus;
};

struct PanelDesc {
    std::string constant;
    int id = 0;
    std::string title;
    int height = 0;  // client area
    int width = 0;
    int top = 60;  // screen position of the client area when first shown
    int left = 60;
    std::string menuBar;   // constant of a MenuBarDesc, empty: none
    std::string callback;  // empty: none
    std::vector<ControlDesc> controls;
};

struct ResourceDesc {
    std::vector<PanelDesc> panels;
    std::vector<MenuBarDesc> menuBars;

    const PanelDesc* panel(int id) const;
    const MenuBarDesc* menuBar(const std::string& constant) const;
};

// Reads a resource description from JSON text; on failure returns null and says why
// in *error ("panel PANEL control MASS: unknown kind \"numerc\"").
std::shared_ptr<const ResourceDesc> parseResource(const std::string& json, std::string* error);

// Reads the resource from a file (a Qt resource path such as ":/morvex.uir" works too).
std::shared_ptr<const ResourceDesc> readResourceFile(const std::string& path, std::string* error);

// The embedded resource's path.
std::string embeddedResourcePath();

}  // namespace toolkit
