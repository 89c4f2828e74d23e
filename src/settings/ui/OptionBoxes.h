// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>
#include <cstdint>
#include <optional>

class QAbstractItemModel;
class QRadioButton;

// A drop-down list with a text field one may type into (the input method off, so keys type as they are).
// Whatever the field shows is what the box holds: a typed name counts as the row so named. Starts with no
// row chosen.
class ListChoiceBox : public QComboBox {
    Q_OBJECT
public:
    explicit ListChoiceBox(QWidget* parent);
    // The rows, shared by every box of a kind; the box shows no row afterwards.
    void setRows(QAbstractItemModel* rows, int popupWidth);
    void showPopup() override;

protected:
    // The row and the text shown; row -1 for none.
    void showRow(int row, const QString& text);
    QString shownText() const;

private:
    int popupWidth = 0;
};

// One key binding: the key table's names. It holds the code of the row its text names. A code the table
// lacks, set from the file, is shown as its number and held, so saving the box unchanged keeps it, until
// the user edits the text or picks a row.
class KeyBox : public ListChoiceBox {
    Q_OBJECT
public:
    explicit KeyBox(QWidget* parent);
    // Nothing while the box names no key.
    std::optional<std::int32_t> choice() const;
    // Changes nothing when the box holds this already, so a box the user typed into keeps its text.
    void setChoice(std::optional<std::int32_t> code);

private:
    std::optional<std::int32_t> unlisted;
    bool setting = false;
};

// One pad binding: the actions' names; it holds the number of the action its text names, or -1.
class ActionBox : public ListChoiceBox {
    Q_OBJECT
public:
    explicit ActionBox(QWidget* parent);
    std::int32_t choice() const;
    void setChoice(std::int32_t action);
};

// The mixer line: one radio button per line, at most one chosen.
class MuteGroup : public QGroupBox {
    Q_OBJECT
public:
    MuteGroup(const QString& title, QWidget* parent);
    // -1 while none is chosen.
    std::int32_t choice() const { return buttons.checkedId(); }
    void setChoice(std::int32_t line);
    QRadioButton* item(int line) const;

private:
    QButtonGroup buttons;
};

// A spin box whose value is only stepped, with its arrows or the keyboard, never typed.
class StepSpinBox : public QSpinBox {
    Q_OBJECT
public:
    StepSpinBox(int minimum, int maximum, int step, int maxLength, QWidget* parent);
};
