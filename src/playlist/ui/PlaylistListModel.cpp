// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaylistListModel.h"

#include <QSize>
#include <QString>

PlaylistListModel::PlaylistListModel(Playlist& p, QObject* parent) : QAbstractListModel(parent), playlist(p) {
    playlist.setListener(this);
}

PlaylistListModel::~PlaylistListModel() {
    playlist.setListener(nullptr);
}

int PlaylistListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : playlist.count();
}

QVariant PlaylistListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= playlist.count())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLocal8Bit(playlist.names()[static_cast<size_t>(index.row())]);
    if (role == Qt::ToolTipRole)
        return QString::fromLocal8Bit(playlist.paths()[static_cast<size_t>(index.row())]);
    if (role == Qt::SizeHintRole)
        return QSize(-1, 12);
    return {};
}

// The playlist has already changed when it tells us; a begin/end pair with nothing in between is how a
// model reports a change that has happened. Afterwards the view's selection is set again from the
// playlist, since the view drops or shifts it when rows go.
template <class Change> void PlaylistListModel::rowsChange(Change&& change) {
    changing = true;
    change();
    changing = false;
    emit selectionMoved(playlist.selected());
}

void PlaylistListModel::entriesAppended(int first, int last) {
    rowsChange([&] {
        beginInsertRows({}, first, last);
        endInsertRows();
    });
}

void PlaylistListModel::entryRemoved(int index) {
    rowsChange([&] {
        beginRemoveRows({}, index, index);
        endRemoveRows();
    });
}

void PlaylistListModel::entriesSwapped(int a, int b) {
    rowsChange([&] {
        emit dataChanged(this->index(a), this->index(a));
        emit dataChanged(this->index(b), this->index(b));
    });
}

void PlaylistListModel::entriesCleared() {
    rowsChange([&] {
        beginResetModel();
        endResetModel();
    });
}

void PlaylistListModel::selectionChanged(int index) {
    emit selectionMoved(index);
}
