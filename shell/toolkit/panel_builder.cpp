/*
 * Turns the resource's plain records into live Qt widgets and the bookkeeping records that go with
 * them. buildPanel makes the window, adds the menu bar and the client area, and then has each
 * control built, wired, styled and placed inside that area. Widgets report back through the
 * dispatch functions by panel handle and control id, not by pointer. The finished panel moves into
 * the shared state last, still unshown. Label placement, display-only switching and coordinate
 * conversion are open to other code as well, so that later changes follow the rules used while
 * building.
 */
#include "shell/toolkit/panel_builder.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <climits>
#include <cmath>

#include "shell/toolkit/dispatch.h"
#include "shell/toolkit/table_view.h"
#include "shell/toolkit/widgets.h"

namespace toolkit {

namespace {

constexpr int kLabelGap = 2;  // between a label and its control

// Only the attributes the description sets are changed; an empty family, a false bold or a size of
// 0 keeps what the incoming font has.
QFont fontOf(const FontDesc& desc, QFont font) {
    if (!desc.family.empty()) font.setFamily(QString::fromStdString(desc.family));
    if (desc.bold) font.setBold(true);
    if (desc.pixelSize > 0) font.setPixelSize(desc.pixelSize);
    return font;
}

QWidget* makeNumeric(const ControlDesc& d, QWidget* client, std::function<void()> commit) {
    QAbstractSpinBox* box = nullptr;
    if (d.integer) {
        auto* spin = new QSpinBox(client);
        // The range comes before the value because a QSpinBox clamps what it is given: with its
        // default range of 0 to 99, a start value of 500 would become 99.
        spin->setRange(d.minimum ? static_cast<int>(*d.minimum) : INT_MIN,
                       d.maximum ? static_cast<int>(*d.maximum) : INT_MAX);
        spin->setValue(static_cast<int>(std::lround(d.number)));
        // Connected after the start value is set, so building the control raises no commit event.
        QObject::connect(spin, &QSpinBox::valueChanged, spin, [commit] { commit(); });
        box = spin;
    } else {
        auto* spin = new RealSpinBox(client);
        if (d.minimum) spin->setRange(*d.minimum, *d.maximum);
        spin->setShownDecimals(d.precision);
        spin->setValue(d.number);
        QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, [commit] { commit(); });
        box = spin;
    }
    // Typing alone is no commit: the value counts once Enter is pressed, the field is
    // left, or an arrow steps it.
    box->setKeyboardTracking(false);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An entry outside the range becomes the nearest bound instead of falling back to the previous
    // value.
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return box;
}

TableView* makeTable(const ControlDesc& d, QWidget* client, Control& control, int panel) {
    auto* model = new TableModel();
    for (const ColumnDesc& col : d.columns) model->insertColumnsAt(model->columns(), 1, columnFormat(col));
    auto* view = new TableView(model, client);
    // The model is created without a parent because the view needs it first; from here the view
    // owns it and deletes it.
    model->setParent(view);
    control.model = model;
    control.table = view;
    const int id = d.id;
    QObject::connect(model, &TableModel::userEdited, view, [view, panel, id](int row, int column) {
        // The edited cell becomes the current one before the callback runs, so a callback that
        // asks for the active cell finds this one.
        view->setCurrentIndex(view->model()->index(row, column));
        // Callbacks count cells from 1: an edit in model row 0, column 2 arrives as row 1, column
        // 3.
        deliverCtrlEvent(panel, id, EVENT_VAL_CHANGED, row + 1, column + 1);
    });
    QObject::connect(view, &TableView::leftPressed, view, [panel, id](QPoint global) {
        // The panel is looked up by handle at each click, and the click is dropped if the panel is
        // no longer registered.
        const Panel* p = findPanel(panel);
        if (!p) return;
        const QPoint at = toPanelCoordinates(*p, global);
        // The vertical position goes first, matching the row-then-column order of the table
        // events.
        deliverCtrlEvent(panel, id, EVENT_LEFT_CLICK, at.y(), at.x());
    });
    return view;
}

// The body widget of a control, wired to raise its events.
QWidget* makeBody(const ControlDesc& d, QWidget* client, Control& control, int panel) {
    const int id = d.id;
    // Handle and id are captured by value, so the closure holds no pointer to a panel or control
    // record.
    auto commit = [panel, id] { deliverCtrlEvent(panel, id, EVENT_COMMIT, 0, 0); };
    switch (d.kind) {
    case ControlKind::CommandButton: {
        auto* b = new QPushButton(mnemonicText(d.label), client);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, b, commit);
        return b;
    }
    case ControlKind::Numeric:
        return makeNumeric(d, client, commit);
    case ControlKind::String: {
        auto* e = new QLineEdit(QString::fromStdString(d.text), client);
        // editingFinished comes with Enter or loss of focus, not with each keystroke, and setting
        // the text from code does not raise it.
        QObject::connect(e, &QLineEdit::editingFinished, e, commit);
        return e;
    }
    case ControlKind::TextBox: {
        auto* t = new QPlainTextEdit(QString::fromStdString(d.text), client);
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        // A Qt document has one block even when empty, so whether the box holds no lines is
        // tracked separately, here and at each text change.
        control.noLines = d.text.empty();
        QObject::connect(t, &QPlainTextEdit::textChanged, t, [t, panel, id] {
            if (Control* c = findControl(panel, id)) c->noLines = t->document()->isEmpty();
        });
        return t;
    }
    case ControlKind::CheckBox: {
        auto* c = new QCheckBox(mnemonicText(d.label), client);
        c->setChecked(d.number != 0);
        // clicked, unlike toggled, stays silent when code calls setChecked, so a callback that
        // sets the box does not trigger itself.
        QObject::connect(c, &QCheckBox::clicked, c, commit);
        return c;
    }
    case ControlKind::RadioButton: {
        // Independent buttons: the program's callbacks keep one of a group on.
        auto* r = new QRadioButton(mnemonicText(d.label), client);
        r->setAutoExclusive(false);
        r->setChecked(d.number != 0);
        QObject::connect(r, &QRadioButton::clicked, r, commit);
        return r;
    }
    case ControlKind::Table:
        return makeTable(d, client, control, panel);
    case ControlKind::TextMessage: {
        auto* l = new QLabel(QString::fromStdString(d.text), client);
        // Plain text keeps characters such as < from being read as markup.
        l->setTextFormat(Qt::PlainText);
        return l;
    }
    case ControlKind::Decoration: {
        auto* f = new QFrame(client);
        f->setFrameStyle(QFrame::Panel | QFrame::Raised);
        f->setLineWidth(2);
        return f;
    }
    }
    return nullptr;
}


void addControl(Panel& panel, const ControlDesc& d) {
    // The map entry is created before the body, since makeBody fills in its table, model and
    // noLines fields. Ids must be unique within a panel, because a second control with the same id
    // would take over this record.
    Control& c = panel.controls[d.id];
    c.id = d.id;
    c.constant = d.constant;
    c.kind = d.kind;
    c.integer = d.integer;
    c.label = d.label;
    c.labelPlacement = d.labelPlacement;
    c.callback = d.callback;
    c.indicator = d.indicator;
    QWidget* body = makeBody(d, panel.client, c, panel.handle);
    c.body = body;
    if (labelInBody(d.kind)) {
        body->setFont(fontOf(d.labelFont, body->font()));
    } else if (!d.label.empty()) {
        auto* label = new QLabel(mnemonicText(d.label), panel.client);
        label->setBuddy(body);
        label->setFont(fontOf(d.labelFont, label->font()));
        c.labelWidget = label;
    }
    // Measured after the font is set, so the natural size fits it. Each dimension falls back
    // separately: width 0 with height 20 gives the natural width and a height of 20.
    const QSize natural = body->sizeHint();
    body->setGeometry(d.left, d.top, d.width > 0 ? d.width : natural.width(),
                      d.height > 0 ? d.height : natural.height());
    if (d.kind == ControlKind::Decoration) body->lower();  // a frame around, never over, controls
    // This needs c.body, and for a table c.table and c.model, to be filled in already.
    if (d.indicator) setDisplayOnly(c, true);
    if (d.dimmed) body->setEnabled(false);
    if (!d.visible) body->hide();
    if (c.labelWidget) {
        // The label is a sibling of the body, not its child, so dimming and hiding must be applied
        // to it separately.
        c.labelWidget->setEnabled(!d.dimmed);
        c.labelWidget->setVisible(d.visible);
        // Comes last because the position depends on the body's final geometry and the label's
        // font.
        placeLabel(c);
    }
}

void addMenuBar(Panel& panel, const MenuBarDesc& desc, QWidget* window) {
    auto bar = std::make_unique<MenuBar>();
    bar->handle = nextHandle();
    bar->panel = panel.handle;
    bar->constant = desc.constant;
    bar->bar = new QMenuBar(window);
    bar->bar->setNativeMenuBar(false);  // it must take its place above the client area
    const int handle = bar->handle;
    for (const MenuDesc& m : desc.menus) {
        QMenu* menu = bar->bar->addMenu(mnemonicText(m.label));
        bar->menus[m.id] = menu;
        for (const MenuItemDesc& item : m.items) {
            QAction* action = menu->addAction(mnemonicText(item.label));
            const int itemId = item.id;
            // The action captures the bar's handle and the item's id as numbers; the item is found
            // again when it is chosen.
            QObject::connect(action, &QAction::triggered, action,
                             [handle, itemId] { deliverMenuItem(handle, itemId); });
            // Items of all menus share one map, so their ids must be unique across the whole bar;
            // the menu's id is kept beside each.
            bar->items[item.id] = MenuItem{item.callback, action, m.id};
        }
    }
    panel.menuBar = handle;
    state().menuBars[handle] = std::move(bar);
}

}  // namespace

// For these kinds the label font goes to the body itself and no separate label widget is made.
bool labelInBody(ControlKind kind) {
    return kind == ControlKind::CommandButton || kind == ControlKind::CheckBox ||
           kind == ControlKind::RadioButton || kind == ControlKind::TextMessage ||
           kind == ControlKind::Decoration;
}

// Records the flag even when there is no body, then applies it in the way each widget kind allows.
// Text messages and decorations take no input, so for them only the flag changes.
void setDisplayOnly(Control& c, bool displayOnly) {
    c.indicator = displayOnly;
    QWidget* body = c.body;
    if (!body) return;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(body)) {
        spin->setReadOnly(displayOnly);
        spin->setButtonSymbols(displayOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
        spin->setFocusPolicy(displayOnly ? Qt::NoFocus : Qt::StrongFocus);
    } else if (auto* line = qobject_cast<QLineEdit*>(body)) {
        line->setReadOnly(displayOnly);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(body)) {
        text->setReadOnly(displayOnly);
    } else if (c.table) {
        c.model->setEditable(!displayOnly);
    } else if (qobject_cast<QCheckBox*>(body) || qobject_cast<QRadioButton*>(body) ||
               qobject_cast<QPushButton*>(body)) {
        // The button keeps its normal look, where disabling would grey it; mouse clicks pass it
        // by, and without focus the space bar does not reach it.
        body->setAttribute(Qt::WA_TransparentForMouseEvents, displayOnly);
        body->setFocusPolicy(displayOnly ? Qt::NoFocus : Qt::StrongFocus);
    }
}

ColumnFormat columnFormat(const ColumnDesc& column) {
    ColumnFormat f;
    f.label = column.title;
    f.useLabel = true;
    // Integer columns count as numeric too; the separate integer flag makes them store rounded
    // values and show no decimals.
    f.numeric = column.cells != ColumnCells::Text;
    f.integer = column.cells == ColumnCells::Integer;
    f.precision = column.precision;
    f.width = column.width;
    return f;
}

void placeLabel(const Control& c) {
    QLabel* label = c.labelWidget;
    QWidget* body = c.body;
    if (!label || !body) return;
    label->setText(mnemonicText(c.label));
    // The label must have its new size before it is placed, as both positions are worked out from
    // it.
    label->adjustSize();
    const QRect b = body->geometry();
    if (c.labelPlacement == LabelPlacement::Left) {
        // For a body at (100, 50), 20 high, and a label 40 by 14, Left gives x = 100 - 2 - 40 = 58
        // and y = 50 + 3 = 53; Top gives (100, 34).
        label->move(b.left() - kLabelGap - label->width(), b.top() + (b.height() - label->height()) / 2);
    } else {
        label->move(b.left(), b.top() - kLabelGap - label->height());
    }
}

QPoint toPanelCoordinates(const Panel& panel, QPoint global) {
    return panel.client ? panel.client->mapFromGlobal(global) : global;
}

int buildPanel(const ResourceDesc& resource, const PanelDesc& desc) {
    auto panel = std::make_unique<Panel>();
    Panel& p = *panel;
    p.handle = nextHandle();
    p.resourceId = desc.id;
    p.constant = desc.constant;
    p.callback = desc.callback;
    const int handle = p.handle;
    auto* window = new PanelWindow([handle] { deliverPanelEvent(handle, EVENT_CLOSE); });
    window->setWindowTitle(QString::fromStdString(desc.title));
    p.window = window;
    int barHeight = 0;
    if (const MenuBarDesc* bar = resource.menuBar(desc.menuBar)) {
        addMenuBar(p, *bar, window);
        // addMenuBar has already stored the bar in the shared state and its handle in the panel,
        // so it can be fetched here.
        QMenuBar* qbar = state().menuBars[p.menuBar]->bar;
        barHeight = qbar->sizeHint().height();
        qbar->setGeometry(0, 0, desc.width, barHeight);
    }
    p.client = new QWidget(window);
    p.client->setGeometry(0, barHeight, desc.width, desc.height);
    window->setFixedSize(desc.width, barHeight + desc.height);
    // Decorations first, so that the controls they frame stay on top of them.
    for (const ControlDesc& c : desc.controls)
        if (c.kind == ControlKind::Decoration) addControl(p, c);
    for (const ControlDesc& c : desc.controls)
        if (c.kind != ControlKind::Decoration) addControl(p, c);
    // The window grows by the bar's height and starts that much higher, so the bar does not push
    // the client area down: top 60 with a 22-pixel bar gives y = 38.
    window->move(desc.left, desc.top - barHeight);
    state().panels[handle] = std::move(panel);
    return handle;
}

}  // namespace toolkit
