// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Playlist.h"

#include <QAbstractListModel>

// Shows a Playlist's names in a list view. Rows mirror the playlist's own notifications, so large
// playlists cost one model reset or one row insert batch, never a rebuild per entry.
class PlaylistListModel : public QAbstractListModel, public PlaylistListener {
    Q_OBJECT
public:
    explicit PlaylistListModel(Playlist& playlist, QObject* parent = nullptr);
    ~PlaylistListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void entriesAppended(int first, int last) override;
    void entryRemoved(int index) override;
    void entriesSwapped(int a, int b) override;
    void entriesCleared() override;
    void selectionChanged(int index) override;

    // True while rows change: the view's own selection signals then say nothing about the user.
    bool updating() const { return changing; }

signals:
    // The playlist's selection changed from code, or rows changed under it; the view follows.
    void selectionMoved(int index);

private:
    template <class Change> void rowsChange(Change&& change);

    Playlist& playlist;
    bool changing = false;
};
