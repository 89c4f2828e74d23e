// SPDX-License-Identifier: GPL-3.0-or-later
#include "TForm2.h"

#include "KeyTable.h"
#include "Log.h"
#include "OptionBoxes.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStringListModel>

namespace {

template <class Rows> QStringListModel* names(const Rows& rows, auto nameOf, QObject* owner) {
    QStringList list;
    for (const auto& row : rows) {
        const std::string_view name = nameOf(row);
        list << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    return new QStringListModel(list, owner);
}

// Wide enough for the longest of the names, with room for the list's frame and scroll bar.
int popupWidth(const QWidget& box, const QStringListModel& rows) {
    int widest = 0;
    for (const QString& name : rows.stringList())
        widest = std::max(widest, box.fontMetrics().horizontalAdvance(name));
    return widest + 32;
}

} // namespace

TForm2::TForm2(QWidget* mainWindow, ErrorReporter& e, std::string settingsFile,
               std::function<void()> mainLoad)
    : QDialog(mainWindow), errors(e), path(std::move(settingsFile)), mainLoadIni(std::move(mainLoad)),
      ui(BuildForm2Layout(this)) {
    setWindowTitle(QStringLiteral("Quorvel Option"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Form2ClientWidth, Form2ClientHeight);
    connect(ui.BtLoad, &QPushButton::clicked, this, [this] { on([this] { BtLoadClick(); }); });
    connect(ui.BtSave, &QPushButton::clicked, this, [this] { on([this] { BtSaveClick(); }); });
    connect(ui.BtDefault, &QPushButton::clicked, this, [this] { on([this] { BtDefaultClick(); }); });
    // However it closes: the close box, the system menu, Escape, or a signal closing the program.
    connect(this, &QDialog::finished, this, [this] { on([this] { FormClose(); }); });
    FormCreate();
}

// The names are made once and every box of a kind lists the same rows.
void TForm2::FormCreate() {
    on([this] {
        QStringListModel* keyNames = names(
            KeyTable, [](const KeyRow& r) { return r.name; }, this);
        QStringListModel* actionNames = names(
            RemoteActions, [](const RemoteAction& a) { return a.text; }, this);
        const int keyWidth = popupWidth(*ui.cbKey[0], *keyNames);
        const int actionWidth = popupWidth(*ui.cbPad[0], *actionNames);
        for (KeyBox* box : ui.cbKey)
            box->setRows(keyNames, keyWidth);
        for (ActionBox* box : ui.cbPad)
            box->setRows(actionNames, actionWidth);
        LoadIni();
    });
}

// A fresh read each time, so what another writer stored since shows.
void TForm2::LoadIni() {
    const IniFile ini(path);
    if (const std::string problem = FileProblem(ini.found());
        ini.found().existsUnread() && FirstTelling(path, problem))
        qCWarning(lcFiles, "%s: cannot be read (%s); the options stay as they are", path.c_str(),
                  problem.c_str());
    OptionValues v = values();
    ::LoadIni(ini, v);
    setValues(v);
}

void TForm2::SaveIni() {
    IniFile ini(path);
    ::SaveIni(ini, values());
}

void TForm2::BtDefaultClick() {
    setValues(DefaultOptionValues());
}

void TForm2::FormClose() {
    if (mainLoadIni)
        mainLoadIni();
}

void TForm2::showModal() {
    centreOnDesktop();
    exec();
}

// Once shown, the frame may be known, which the placing before the showing had to guess.
void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnDesktop();
}

// The whole window, frame included, in the middle of the primary screen, where the panel is.
void TForm2::centreOnDesktop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->geometry();
    const QSize outer = frameGeometry().size();
    move(desktop.x() + (desktop.width() - outer.width()) / 2,
         desktop.y() + (desktop.height() - outer.height()) / 2);
}

OptionValues TForm2::values() const {
    OptionValues v;
    v.ListSpin = ui.ListSpin->value();
    v.cbSaveLoad = ui.cbSaveLoad->isChecked();
    v.cbPadType = ui.cbPadType->isChecked();
    v.rbMute = ui.rbMute->choice();
    for (std::size_t k = 0; k < ui.cbKey.size(); ++k)
        v.cbKey[k] = ui.cbKey[k]->choice();
    for (std::size_t i = 0; i < ui.cbPad.size(); ++i)
        v.cbPad[i] = ui.cbPad[i]->choice();
    return v;
}

void TForm2::setValues(const OptionValues& v) {
    ui.ListSpin->setValue(v.ListSpin);
    ui.cbSaveLoad->setChecked(v.cbSaveLoad);
    ui.cbPadType->setChecked(v.cbPadType);
    ui.rbMute->setChoice(v.rbMute);
    for (std::size_t k = 0; k < ui.cbKey.size(); ++k)
        ui.cbKey[k]->setChoice(v.cbKey[k]);
    for (std::size_t i = 0; i < ui.cbPad.size(); ++i)
        ui.cbPad[i]->setChoice(v.cbPad[i]);
}
