// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class MprisObject;
class MprisPanel;
class MprisPlayerAdaptor;

// The panel on the session bus as org.mpris.MediaPlayer2.quorvel, at /org/mpris/MediaPlayer2, with the
// org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player interfaces, so the desktop's media keys, sound
// applets, playerctl and phone remotes drive it. Without a session bus it does nothing and says nothing (the
// reason shows with QT_LOGGING_RULES="quorvel.desktop.debug=true"). Registered for as long as it lives.
class MprisService : public QObject {
    Q_OBJECT
public:
    explicit MprisService(MprisPanel& panel);
    ~MprisService() override;

    // The bus name taken, or "" when the panel is not on a bus.
    const QString& serviceName() const { return service; }

private:
    void announce(const QStringList& names);

    MprisPanel& panel;
    MprisObject* object;
    MprisPlayerAdaptor* player;
    QString service;
};
