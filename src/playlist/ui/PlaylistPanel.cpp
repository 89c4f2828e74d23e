// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaylistPanel.h"

#include "Intake.h"
#include "PlaylistFile.h"
#include "PlaylistListModel.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <sys/stat.h>

namespace {

// The raw bytes of a drop's file list; Qt's own drags may carry only URLs, which encode losslessly too.
std::string UriListBytes(const QMimeData& data) {
    const QByteArray raw = data.data(QStringLiteral("text/uri-list"));
    if (!raw.isEmpty())
        return raw.toStdString();
    std::string list;
    for (const QUrl& url : data.urls())
        list += url.toEncoded().toStdString() + "\r\n";
    return list;
}

} // namespace

// The model registers itself as the playlist's listener and unregisters in its destructor. As a
// child of this panel it is deleted with it, so the playlist must outlive the panel.
PlaylistPanel::PlaylistPanel(Playlist& p, FileDialogs& d, PlaylistControls c, QObject* parent)
    : QObject(parent), playlist(p), dialogs(d), controls(c), listModel(new PlaylistListModel(p, this)) {
    // Must come before the selectionModel() connection below: setModel gives the view a new
    // selection model, and a connection to the earlier one would hear nothing.
    controls.ListBox->setModel(listModel);
    connect(listModel, &PlaylistListModel::selectionMoved, this, &PlaylistPanel::followSelection);
    connect(controls.ListBox, &QListView::doubleClicked, this, &PlaylistPanel::doubleClicked);
    connect(controls.ListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // While rows change, the view shifts its selection by itself; passing that on would
        // overwrite the index the playlist has just settled.
        if (!listModel->updating())
            ListBoxClick();
    });
}

// The user moved the list's selection (mouse or keys): the playlist takes it.
void PlaylistPanel::ListBoxClick() {
    const QModelIndexList rows = controls.ListBox->selectionModel()->selectedRows();
    playlist.select(rows.isEmpty() ? -1 : rows.first().row());
}

// The playlist's selection moved by code: the view shows it without running ListBoxClick again.
void PlaylistPanel::followSelection(int index) {
    QItemSelectionModel* selection = controls.ListBox->selectionModel();
    // The block also keeps the view from hearing of the change, hence the explicit scrollTo and
    // viewport update below.
    const QSignalBlocker block(selection);
    if (index < 0) {
        selection->clearSelection();
        // clearSelection leaves the current index in place, so it is dropped separately.
        selection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    } else {
        const QModelIndex i = listModel->index(index);
        selection->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        controls.ListBox->scrollTo(i);
    }
    controls.ListBox->viewport()->update();
}

void PlaylistPanel::BtUpClick() {
    playlist.moveUp();
}
void PlaylistPanel::BtDownClick() {
    playlist.moveDown();
}

void PlaylistPanel::BtDelClick() {
    // By now followSelection has matched the view to the playlist, so ListBoxClick reads back the
    // same index and select returns early.
    if (playlist.deleteSelected())
        ListBoxClick();
}

void PlaylistPanel::BtClsClick() {
    playlist.clear();
}

void PlaylistPanel::BtAddClick() {
    const std::vector<std::string> chosen = dialogs.OpenFiles(MpegFilter);
    // Without this test an empty choice could still select entry 0 through selectAfterIntake.
    if (!chosen.empty())
        OpenDialogCanClose(chosen);
}

void PlaylistPanel::OpenDialogCanClose(const std::vector<std::string>& chosen) {
    // By the rule in Intake.h, 95 entries and 10 chosen files give 5: the first five are appended,
    // the rest dropped.
    const auto take = OpenDialogTakeCount(chosen.size(), static_cast<std::size_t>(playlist.count()));
    playlist.append(std::vector<std::string>(chosen.begin(), chosen.begin() + static_cast<long>(take)));
    playlist.selectAfterIntake();
}

void PlaylistPanel::WMDropFiles(const QMimeData& dropped) {
    WMDropFiles(UriListBytes(dropped));
}

bool PlaylistPanel::AcceptsDrop(const QMimeData& dragged) {
    return dragged.hasUrls();
}

void PlaylistPanel::WMDropFiles(const std::string& uriList) {
    // Unlike the open dialog, a drop goes through no OpenDialogTakeCount limit.
    playlist.append(DroppedMpegFiles(uriList));
    playlist.selectAfterIntake();
}

void PlaylistPanel::BtSaveClick() {
    if (const auto chosen = dialogs.SaveFile(ListFilter))
        SaveDialogCanClose(*chosen);
}

// An existing file is replaced only when the user says so.
void PlaylistPanel::SaveDialogCanClose(const std::string& chosen) {
    // The extension is added before the existence test, so choosing "a" asks about "a.lst", the
    // file that would be replaced.
    const std::string path = WithListExtension(chosen);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !dialogs.ConfirmOverwrite())
        return;
    WritePlaylistFile(path, playlist.paths());
}

void PlaylistPanel::BtLoadClick() {
    if (const auto chosen = dialogs.OpenFile(ListFilter))
        ListOpenDialogCanClose(*chosen);
}

void PlaylistPanel::ListOpenDialogCanClose(const std::string& chosen) {
    // The playlist is cleared before the file is read; if reading throws, the list stays empty and
    // ListBoxClick is skipped.
    LoadPlaylistInto(playlist, chosen);
    ListBoxClick();
}
