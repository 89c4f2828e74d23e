// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileDialogs.h"
#include "Playlist.h"

#include <QObject>
#include <string>

class QListView;
class QMimeData;
class QPushButton;
class PlaylistListModel;

// The list and its buttons beside it, as the window placed them.
struct PlaylistControls {
    QListView* ListBox = nullptr;
    QPushButton* BtAdd = nullptr;
    QPushButton* BtDel = nullptr;
    QPushButton* BtCls = nullptr;
    QPushButton* BtUp = nullptr;
    QPushButton* BtDown = nullptr;
    QPushButton* BtSave = nullptr;
    QPushButton* BtLoad = nullptr;
};

// The playlist as the panel shows and edits it: the list's clicks, the editing buttons, files dropped on
// the window and chosen in the dialogs, and the playlist files. Handlers throw on failure; the window
// reports.
class PlaylistPanel : public QObject {
    Q_OBJECT
public:
    static constexpr const char* MpegFilter =
        "MPEG files|*.MPG;*.M2V;*.M2P;*.MPEG;*.DAT;*.VOB;*.MPV;*.MPS;*.PSS;*.VRO;";
    static constexpr const char* ListFilter = "List file|*.lst;";

    PlaylistPanel(Playlist& playlist, FileDialogs& dialogs, PlaylistControls controls,
                  QObject* parent = nullptr);

    void ListBoxClick();
    void BtUpClick();
    void BtDownClick();
    void BtDelClick();
    void BtClsClick();
    void BtAddClick();
    void OpenDialogCanClose(const std::vector<std::string>& chosen);
    // Files dropped on the window: the raw bytes of the drop's "text/uri-list", so names that are not UTF-8
    // arrive as they are.
    void WMDropFiles(const QMimeData& dropped);
    void WMDropFiles(const std::string& uriList);
    // Whether a drag carries anything a drop could take.
    static bool AcceptsDrop(const QMimeData& dragged);

    void BtSaveClick();
    void SaveDialogCanClose(const std::string& chosen);
    void BtLoadClick();
    void ListOpenDialogCanClose(const std::string& chosen);

    PlaylistListModel* model() const { return listModel; }

signals:
    void doubleClicked();

private:
    void followSelection(int index);

    Playlist& playlist;
    FileDialogs& dialogs;
    PlaylistControls controls;
    PlaylistListModel* listModel;
};
