// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PadInput.h"
#include "RemoteAction.h"

#include <array>

class ActionBox;
class KeyBox;
class MuteGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

// Every control of the options dialog, created and placed by BuildForm2Layout.
struct Form2Controls {
    QGroupBox* List;
    QSpinBox* ListSpin;
    QCheckBox* cbSaveLoad;
    MuteGroup* rbMute;
    QGroupBox* GroupBox1; // the keys
    // cbKey01 to cbKey21: box k - 1 binds action k.
    std::array<KeyBox*, KeyBindingCount> cbKey;
    std::array<QLabel*, KeyBindingCount> keyLabels;
    QGroupBox* GroupBox2; // the pad
    // cbUP, cbDown, cbLeft, cbRight, cbBt01 to cbBt12: in PadInputs order.
    std::array<ActionBox*, PadInputs.size()> cbPad;
    std::array<QLabel*, PadInputs.size()> padLabels;
    QCheckBox* cbPadType;
    QPushButton* BtLoad;
    QPushButton* BtSave;
    QPushButton* BtDefault;
};

inline constexpr int Form2ClientWidth = 608;
inline constexpr int Form2ClientHeight = 424;

// Creates the controls on form at their places, with their captions, ranges and tab order. The boxes'
// lists are filled when the dialog is made (TForm2::FormCreate).
Form2Controls BuildForm2Layout(QWidget* form);
