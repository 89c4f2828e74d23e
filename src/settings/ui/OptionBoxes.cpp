// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionBoxes.h"

#include "KeyTable.h"
#include "OptionValues.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QRadioButton>

ListChoiceBox::ListChoiceBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert); // typing never adds a row to the shared list
    setAttribute(Qt::WA_InputMethodEnabled, false);
    lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void ListChoiceBox::setRows(QAbstractItemModel* rows, int width) {
    setModel(rows);
    popupWidth = width;
    showRow(-1, QString());
}

// The box is narrow; its list opens wide enough for the longest name. Set here, as the list is made only
// when it first opens.
void ListChoiceBox::showPopup() {
    view()->setMinimumWidth(popupWidth);
    QComboBox::showPopup();
}

void ListChoiceBox::showRow(int row, const QString& text) {
    setCurrentIndex(row);
    setEditText(text); // also when the row was current already but the text had been edited
}

QString ListChoiceBox::shownText() const {
    return currentText().trimmed();
}

KeyBox::KeyBox(QWidget* parent) : ListChoiceBox(parent) {
    // Any change by the user drops a held code: the box then holds what it shows.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { unlisted.reset(); });
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!setting)
            unlisted.reset();
    });
}

std::optional<std::int32_t> KeyBox::choice() const {
    if (unlisted)
        return unlisted;
    return KeyCodeNamed(shownText().toStdString());
}

void KeyBox::setChoice(std::optional<std::int32_t> code) {
    if (choice() == code)
        return;
    setting = true;
    unlisted.reset();
    const auto row = code ? KeyRowOfCode(*code) : std::nullopt;
    if (!code)
        showRow(-1, QString());
    else if (row)
        showRow(static_cast<int>(*row), QString::fromStdString(KeyBoxText(*code)));
    else {
        showRow(-1, QString::fromStdString(KeyBoxText(*code)));
        unlisted = code;
    }
    setting = false;
}

ActionBox::ActionBox(QWidget* parent) : ListChoiceBox(parent) {}

std::int32_t ActionBox::choice() const {
    return ActionNumberNamed(shownText().toStdString());
}

void ActionBox::setChoice(std::int32_t action) {
    if (choice() == action)
        return;
    const RemoteAction* chosen = FindRemoteAction(action);
    showRow(chosen ? action : -1,
            chosen ? QString::fromUtf8(chosen->text.data(), chosen->text.size()) : QString());
}

namespace {
// The lines stand one below the other under the group's title.
constexpr int kLineLeft = 8;
constexpr int kFirstLineTop = 20;
constexpr int kLineHeight = 18;
} // namespace

MuteGroup::MuteGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    for (std::size_t i = 0; i < MuteLineCaptions.size(); ++i) {
        const std::string_view caption = MuteLineCaptions[i];
        auto* line = new QRadioButton(QString::fromUtf8(caption.data(), caption.size()), this);
        const int n = static_cast<int>(i);
        line->setGeometry(kLineLeft, kFirstLineTop + n * kLineHeight, 150, kLineHeight);
        buttons.addButton(line, n);
    }
}

void MuteGroup::setChoice(std::int32_t line) {
    if (line == choice())
        return;
    if (QAbstractButton* chosen = buttons.button(line)) {
        chosen->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last button by itself.
    buttons.setExclusive(false);
    if (QAbstractButton* checked = buttons.checkedButton())
        checked->setChecked(false);
    buttons.setExclusive(true);
}

QRadioButton* MuteGroup::item(int line) const {
    return static_cast<QRadioButton*>(buttons.button(line));
}

StepSpinBox::StepSpinBox(int minimum, int maximum, int step, int maxLength, QWidget* parent)
    : QSpinBox(parent) {
    setRange(minimum, maximum);
    setSingleStep(step);
    // The text field only shows the value; the arrows and the keyboard's Up and Down step it.
    lineEdit()->setReadOnly(true);
    lineEdit()->setMaxLength(maxLength);
}
