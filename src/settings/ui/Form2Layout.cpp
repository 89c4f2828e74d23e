// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form2Layout.h"

#include "OptionBoxes.h"
#include "OptionValues.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// The key and pad groups lay their boxes out alike: three columns of a label and its box, seven rows.
constexpr int kLabelLeft[] = {16, 152, 288};
constexpr int kBoxLeft[] = {64, 200, 336};
constexpr int kFirstRowTop = 24;
// Row r starts at 24 + 24r, which leaves 3 pixels between boxes. The last key row, 6, spans 168 to
// 189 in a group 201 high.
constexpr int kRowStep = 24;
constexpr int kBoxWidth = 73;
constexpr int kBoxHeight = 21;

// One labelled box of a group. Its index in the table says what it binds, while column and row
// only say where it stands, so a box can be moved on screen without changing its binding. column
// indexes the two arrays of left edges and must be 0 to 2.
struct Cell {
    const char* caption;
    const char* box; // the control's name
    int column;
    int row;
};

// Box k - 1 binds action k; the captions are the users' own, "RM 1M" included.
constexpr Cell kKeyCells[] = {
    {"Stop", "cbKey01", 0, 0},   {"Pause", "cbKey02", 0, 1},    {"Play", "cbKey03", 0, 2},
    {"RW", "cbKey04", 0, 3},     {"FF", "cbKey05", 0, 4},       {"Repeat", "cbKey06", 0, 5},
    {"Mute", "cbKey07", 0, 6},   {"RW 10M", "cbKey08", 1, 0},   {"RW 5M", "cbKey09", 1, 1},
    {"RM 1M", "cbKey10", 1, 2},  {"RW 10S", "cbKey11", 1, 3},   {"RW 5S", "cbKey12", 1, 4},
    {"RW 1S", "cbKey13", 1, 5},  {"FF 1S", "cbKey14", 2, 0},    {"FF 5S", "cbKey15", 2, 1},
    {"FF 10S", "cbKey16", 2, 2}, {"FF 1M", "cbKey17", 2, 3},    {"FF 5M", "cbKey18", 2, 4},
    {"FF 10M", "cbKey19", 2, 5}, {"ListPlay", "cbKey20", 1, 6}, {"Random", "cbKey21", 2, 6},
};

// In PadInputs order: the four directions, then buttons 1 to 12.
constexpr Cell kPadCells[] = {
    {"UP", "cbUP", 0, 0},       {"DOWN", "cbDown", 0, 1},   {"LEFT", "cbLeft", 0, 2},
    {"RIGHT", "cbRight", 0, 3}, {"Btn 01", "cbBt01", 1, 0}, {"Btn 02", "cbBt02", 1, 1},
    {"Btn 03", "cbBt03", 1, 2}, {"Btn 04", "cbBt04", 1, 3}, {"Btn 05", "cbBt05", 1, 4},
    {"Btn 06", "cbBt06", 1, 5}, {"Btn 07", "cbBt07", 2, 0}, {"Btn 08", "cbBt08", 2, 1},
    {"Btn 09", "cbBt09", 2, 2}, {"Btn 10", "cbBt10", 2, 3}, {"Btn 11", "cbBt11", 2, 4},
    {"Btn 12", "cbBt12", 2, 5},
};
// These check only the number of entries. An entry put in the wrong order still compiles and binds
// its box to another action or input.
static_assert(std::size(kKeyCells) == KeyBindingCount);
static_assert(std::size(kPadCells) == PadInputs.size());

QGroupBox* group(QWidget* form, const char* name, const char* title, QRect place) {
    auto* g = new QGroupBox(QString::fromUtf8(title), form);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(place);
    return g;
}

// Makes one label and its box, both children of the group, which deletes them. The label comes
// back through the reference. Its width is the distance between the two left edges, 64 - 16 = 48
// in the first column, so it ends where the box begins.
template <class Box> Box* cell(QGroupBox* group, const Cell& c, QLabel*& label) {
    const int top = kFirstRowTop + c.row * kRowStep;
    label = new QLabel(QString::fromUtf8(c.caption), group);
    label->setGeometry(kLabelLeft[c.column], top, kBoxLeft[c.column] - kLabelLeft[c.column], kBoxHeight);
    auto* box = new Box(group);
    box->setObjectName(QString::fromLatin1(c.box));
    box->setGeometry(kBoxLeft[c.column], top, kBoxWidth, kBoxHeight);
    label->setBuddy(box);
    return box;
}

// N is deduced from the table and from both arrays, so a table of another length than its controls
// does not compile. boxes[i] always comes from table[i], which keeps the binding order.
template <class Box, std::size_t N>
void cells(QGroupBox* group, const Cell (&table)[N], std::array<Box*, N>& boxes,
           std::array<QLabel*, N>& labels) {
    for (std::size_t i = 0; i < N; ++i)
        boxes[i] = cell<Box>(group, table[i], labels[i]);
}

// The boxes of a group as they stand on the screen: down the first column, then the next.
template <class Box, std::size_t N>
std::vector<QWidget*> columnOrder(const Cell (&table)[N], const std::array<Box*, N>& boxes) {
    // Sorts indexes rather than the table, whose order is the binding order. For the keys,
    // "ListPlay" (index 19, column 1, row 6) lands between "RW 1S" (index 12) and "FF 1S" (index
    // 13).
    std::vector<std::size_t> order(N);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(table[a].column, table[a].row) < std::pair(table[b].column, table[b].row);
    });
    std::vector<QWidget*> widgets;
    for (std::size_t i : order)
        widgets.push_back(boxes[i]);
    return widgets;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, int left, int top) {
    auto* b = new QCheckBox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, top, 97, 17);
    return b;
}

// The buttons share one row under the groups. With left edges 80 apart and a width of 73, the last
// one ends at 528 + 73 = 601, inside the form's 608.
QPushButton* button(QWidget* form, const char* name, const char* caption, int left) {
    auto* b = new QPushButton(QString::fromUtf8(caption), form);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, 396, 73, 25);
    // Enter in a box must not press a button: the dialog has no button that answers it.
    b->setAutoDefault(false);
    return b;
}

void buildList(QWidget* form, Form2Controls& c) {
    c.List = group(form, "List", " List ", {4, 4, 169, 133});
    auto* label = new QLabel(QStringLiteral("CHOMBO"), c.List);
    label->setGeometry(16, 24, 72, 22);
    c.ListSpin = new StepSpinBox(ListSpinMin, ListSpinMax, ListSpinStep, 5, c.List);
    c.ListSpin->setObjectName(QStringLiteral("ListSpin"));
    c.ListSpin->setGeometry(88, 24, 65, 22);
    label->setBuddy(c.ListSpin);
    c.cbSaveLoad = checkBox(c.List, "cbSaveLoad", "SAVELOAD", 16, 56);
}

// The group makes its own radio buttons. Its bottom edge, 148 + 241 = 389, lines up with that of
// the pad group, 212 + 177.
void buildMute(QWidget* form, Form2Controls& c) {
    c.rbMute = new MuteGroup(QStringLiteral(" Mute "), form);
    c.rbMute->setObjectName(QStringLiteral("rbMute"));
    c.rbMute->setGeometry(4, 148, 169, 241);
}

void buildKeys(QWidget* form, Form2Controls& c) {
    c.GroupBox1 = group(form, "GroupBox1", " Key ", {180, 4, 425, 201});
    cells<KeyBox>(c.GroupBox1, kKeyCells, c.cbKey, c.keyLabels);
}

void buildPad(QWidget* form, Form2Controls& c) {
    c.GroupBox2 = group(form, "GroupBox2", " Pad ", {180, 212, 425, 177});
    cells<ActionBox>(c.GroupBox2, kPadCells, c.cbPad, c.padLabels);
    // Below "RIGHT".
    c.cbPadType = checkBox(c.GroupBox2, "cbPadType", "TYPE", 16, 136);
}

// Down each group's columns, the pad's "TYPE" right after its directions, then the buttons.
void setTabOrder(const Form2Controls& c) {
    std::vector<QWidget*> order{c.ListSpin, c.cbSaveLoad, c.rbMute};
    for (QWidget* box : columnOrder(kKeyCells, c.cbKey))
        order.push_back(box);
    for (QWidget* box : columnOrder(kPadCells, c.cbPad)) {
        order.push_back(box);
        // Index 3 is the last box of the first column, so the check box is reached before "Btn
        // 01".
        if (box == c.cbPad[3]) // "RIGHT"
            order.push_back(c.cbPadType);
    }
    order.insert(order.end(), {c.BtLoad, c.BtSave, c.BtDefault});
    // Each call places one widget right after another, so the chain is linked from its first pair
    // to its last; another order of calls could break links already made.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

// Builds the groups, then the buttons, then the tab order, which needs every control to exist. The
// form owns the widgets through Qt's parent links; the returned struct holds plain pointers, valid
// only while those widgets live.
Form2Controls BuildForm2Layout(QWidget* form) {
    QFont font = form->font();
    // Set before any child is made, so the children take it over. The size is in pixels because
    // all places are in pixels too, and text sized in points would grow with the screen's
    // resolution while the boxes would not.
    font.setPixelSize(12);
    form->setFont(font);

    Form2Controls c{};
    buildList(form, c);
    buildMute(form, c);
    buildKeys(form, c);
    buildPad(form, c);
    c.BtLoad = button(form, "BtLoad", "Load", 368);
    c.BtSave = button(form, "BtSave", "Save", 448);
    c.BtDefault = button(form, "BtDefault", "Default", 528);
    setTabOrder(c);
    return c;
}
