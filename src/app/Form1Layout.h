// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFrame;
class QLabel;
class QListView;
class QPushButton;
class QSlider;
class QWidget;

// Every control of the panel, created and placed by BuildForm1Layout. The components that drive them are
// handed the pointers they need.
struct Form1Controls {
    QFrame* Panel1;
    QLabel* lTime;
    QLabel* lFileName;
    QLabel* imgPlay;
    QLabel* imgStop;
    QLabel* imgPause;
    QLabel* imgListPlay;
    QLabel* imgListRepeat;
    QLabel* imgRepeat;
    QLabel* imgRandom;
    QLabel* imgMute;
    QLabel* imgVol;
    QLabel* imgVolume;
    QPushButton* BtStop;
    QPushButton* BtPause;
    QPushButton* BtPlay;
    QPushButton* BtRW;
    QPushButton* BtFF;
    QPushButton* BtRepeat;
    QPushButton* btListPlay;
    QPushButton* btRandom;
    QPushButton* btOption;
    QPushButton* BtMute;
    QSlider* SeekBar;
    QSlider* Volume;
    QListView* ListBox;
    QPushButton* BtAdd;
    QPushButton* BtDel;
    QPushButton* BtCls;
    QPushButton* BtUp;
    QPushButton* BtDown;
    QPushButton* BtSave;
    QPushButton* BtLoad;
    QFrame* Panel2;
};

// The panel's client area.
inline constexpr int Form1ClientWidth = 534;
inline constexpr int Form1ClientHeight = 128;

// Creates the controls on form at their places, with their captions, pictures, colours, fonts, ranges and
// tab order.
Form1Controls BuildForm1Layout(QWidget* form);
