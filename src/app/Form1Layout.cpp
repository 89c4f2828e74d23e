// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1Layout.h"

#include "Pictures.h"
#include "SeekBarSlider.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSlider>

namespace {

const QColor PanelColour(0, 0, 80);
const QColor DimTime(64, 96, 128);
const QColor NameColour(128, 192, 255);

// The labels' Japanese-capable monospace gothic: IPAGothic where installed, else any such face, else the
// system's monospace.
QFont GothicFont(int pixelSize, bool bold) {
    QFont f;
    f.setFamilies(
        {"IPAGothic", "IPAexGothic", "Noto Sans Mono CJK JP", "VL Gothic", "TakaoGothic", "monospace"});
    f.setStyleHint(QFont::Monospace);
    // Pixels, not points: the labels have fixed places in pixels, and a point size would change
    // with the screen's resolution.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Only sets the palette. The background colour is painted where the widget also has
// autoFillBackground on, as Panel1 and lFileName do; lTime leaves it off and lets the panel's own
// fill show through.
void setColours(QWidget* w, const QColor& text, const QColor& background) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Window, background);
    w->setPalette(p);
}

// The picture is drawn at the label's own size, so nothing is scaled later. A label made with
// visible false is hidden explicitly and stays so when the form is shown, until something shows
// it.
QLabel* image(QWidget* parent, Picture picture, QRect place, bool visible = true) {
    auto* l = new QLabel(parent);
    l->setGeometry(place);
    l->setPixmap(DrawPicture(picture, place.size(), NameColour));
    l->setVisible(visible);
    return l;
}

// Each button is 25 wide, but neighbours in a group stand 24 apart (4, 28, 52), so their borders
// overlap by one pixel. A step of 32, as from 52 to 84, leaves a gap between groups.
QPushButton* pictureButton(QWidget* form, Picture picture, int left, int top, const char* tip) {
    auto* b = new QPushButton(form);
    b->setGeometry(left, top, 25, 25);
    b->setIcon(QIcon(DrawPicture(picture, QSize(16, 16), QColor(32, 32, 32))));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(QString::fromUtf8(tip));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// The column runs from 500 to 532, inside the client width of 534. Buttons are 16 high, so tops 16
// apart touch; the steps from 32 to 56 and from 72 to 96 leave gaps of 8.
QPushButton* textButton(QWidget* form, const char* caption, int top) {
    auto* b = new QPushButton(QString::fromUtf8(caption), form);
    b->setGeometry(500, top, 32, 16);
    QFont f = b->font();
    f.setPixelSize(10);
    b->setFont(f);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

void buildPanel1(QWidget* form, Form1Controls& c) {
    c.Panel1 = new QFrame(form);
    c.Panel1->setGeometry(4, 1, 272, 64);
    c.Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    c.Panel1->setAutoFillBackground(true);
    setColours(c.Panel1, NameColour, PanelColour);

    c.lTime = new QLabel(QStringLiteral("00:00:00/00:00:00"), c.Panel1);
    c.lTime->setGeometry(32, 22, 205, 21);
    c.lTime->setFont(GothicFont(21, true));
    setColours(c.lTime, DimTime, PanelColour);

    // The name may grow to 256 wide; the label is that wide from the start, drawn on the panel's colour.
    c.lFileName = new QLabel(QStringLiteral("Quorvel"), c.Panel1);
    c.lFileName->setGeometry(8, 6, 256, 13);
    c.lFileName->setFont(GothicFont(13, false));
    c.lFileName->setAutoFillBackground(true);
    setColours(c.lFileName, NameColour, PanelColour);

    // The three state pictures share one place, and only Stop shows at the start. Whatever shows
    // one of them has to hide the other two, or they are drawn over each other.
    c.imgPlay = image(c.Panel1, Picture::Play, {8, 24, 16, 16}, false);
    c.imgStop = image(c.Panel1, Picture::Stop, {8, 24, 16, 16});
    c.imgPause = image(c.Panel1, Picture::Pause, {8, 24, 16, 16}, false);
    // Start-up shows these from the decoder's and the settings' state.
    c.imgListPlay = image(c.Panel1, Picture::ListPlay, {8, 44, 16, 16}, false);
    c.imgListRepeat = image(c.Panel1, Picture::ListRepeat, {24, 44, 32, 16}, false);
    c.imgRepeat = image(c.Panel1, Picture::Repeat, {56, 44, 16, 16}, false);
    c.imgRandom = image(c.Panel1, Picture::Random, {80, 44, 16, 16});
    c.imgMute = image(c.Panel1, Picture::Mute, {192, 44, 16, 16}, false);
    c.imgVol = image(c.Panel1, Picture::VolumeFrame, {208, 44, 58, 16});
    // Created after imgVol, so it is stacked above it: the bar (212 to 262 across, 48 to 56 down)
    // lies inside the frame (208 to 266, 44 to 60).
    c.imgVolume = image(c.Panel1, Picture::VolumeBar, {212, 48, 50, 8});
    // Narrowing the bar for a lower volume shows only its left part, unstretched.
    c.imgVolume->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void buildButtonRow(QWidget* form, Form1Controls& c) {
    c.BtStop = pictureButton(form, Picture::Stop, 4, 72, "Stop");
    c.BtPause = pictureButton(form, Picture::Pause, 28, 72, "Pause");
    c.BtPlay = pictureButton(form, Picture::Play, 52, 72, "Play");
    c.BtRW = pictureButton(form, Picture::Rewind, 84, 72, "Previous entry");
    c.BtFF = pictureButton(form, Picture::FastForward, 108, 72, "Next entry");
    c.BtRepeat = pictureButton(form, Picture::Repeat, 140, 72, "Repeat clip");
    c.btListPlay = pictureButton(form, Picture::ListPlay, 164, 72, "List play / list repeat");
    c.btRandom = pictureButton(form, Picture::Random, 188, 72, "Random order");
    c.btOption = pictureButton(form, Picture::Option, 220, 72, "Options");
    c.BtMute = pictureButton(form, Picture::Mute, 252, 72, "Mute");
}

void buildSliders(QWidget* form, Form1Controls& c) {
    c.SeekBar = new SeekBarSlider(Qt::Horizontal, form);
    // Ends at 500, where the Save and Load buttons begin. The range is fixed at 300 steps whatever
    // the clip's length, so a position has to be scaled to it; a tick every 30 marks tenths.
    c.SeekBar->setGeometry(0, 100, 500, 25);
    c.SeekBar->setRange(0, 300);
    c.SeekBar->setTickInterval(30);
    c.SeekBar->setTickPosition(QSlider::TicksBelow);
    c.SeekBar->setEnabled(false);

    // Position 0 at the top: loudest.
    c.Volume = new QSlider(Qt::Vertical, form);
    c.Volume->setGeometry(278, 0, 17, 100);
    c.Volume->setRange(0, 100);
    c.Volume->setPageStep(10);
    // Qt puts a vertical slider's minimum at the bottom; the inverted appearance moves 0 to the
    // top. The controls must be inverted with it, or the Up key would raise the value and send the
    // handle down, towards quieter.
    c.Volume->setInvertedAppearance(true);
    c.Volume->setInvertedControls(true);
}

void buildPlaylist(QWidget* form, Form1Controls& c) {
    c.ListBox = new QListView(form);
    c.ListBox->setGeometry(295, 0, 199, 95);
    c.ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row and use its size for the rest, which keeps a very long
    // playlist quick to lay out. It holds only while every row has the same height.
    c.ListBox->setUniformItemSizes(true);
    c.ListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont f = c.ListBox->font();
    f.setPixelSize(11);
    c.ListBox->setFont(f);

    c.BtAdd = textButton(form, "ADD", 0);
    c.BtDel = textButton(form, "DEL", 16);
    c.BtCls = textButton(form, "CLS", 32);
    c.BtUp = textButton(form, "UP", 56);
    c.BtDown = textButton(form, "DOWN", 72);
    c.BtSave = textButton(form, "Save", 96);
    c.BtLoad = textButton(form, "Load", 112);

    c.Panel2 = new QFrame(form);
    // Fills the gap of 8 between CLS, which ends at 48, and UP, which starts at 56.
    c.Panel2->setGeometry(496, 48, 38, 8);
    c.Panel2->setFrameStyle(QFrame::NoFrame);
}

// Along the button row by their lefts, then the sliders, the list and the text buttons top to bottom.
void setTabOrder(const Form1Controls& c) {
    // Each call puts one control right after the one before it, so the pairs have to be linked
    // from first to last. A new control that takes the focus needs its place in this list.
    QWidget* order[] = {c.BtStop,   c.BtPause,  c.BtPlay, c.BtRW,   c.BtFF,    c.BtRepeat, c.btListPlay,
                        c.btRandom, c.btOption, c.BtMute, c.Volume, c.SeekBar, c.ListBox,  c.BtAdd,
                        c.BtDel,    c.BtCls,    c.BtUp,   c.BtDown, c.BtSave,  c.BtLoad};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

// The form, as Qt parent, owns the controls; the struct only points at them and must not outlive
// it. The tab order comes last because it uses pointers that the button row, slider and playlist
// builders fill in. Call this before the form is shown, since Qt does not show children added to a
// visible parent by itself.
Form1Controls BuildForm1Layout(QWidget* form) {
    Form1Controls c{};
    buildPanel1(form, c);
    buildButtonRow(form, c);
    buildSliders(form, c);
    buildPlaylist(form, c);
    setTabOrder(c);
    return c;
}
