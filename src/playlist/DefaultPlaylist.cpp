#include "DefaultPlaylist.h"

#include "Playlist.h"
#include "PlaylistFile.h"

DefaultPlaylist::DefaultPlaylist(const std::string& programFolder) : file(programFolder + "default.lst") {}

void DefaultPlaylist::load(Playlist& playlist) const {
    LoadPlaylistInto(playlist, file);
}

void DefaultPlaylist::save(const Playlist& playlist) const {
    WritePlaylistFile(file, playlist.paths());
}
