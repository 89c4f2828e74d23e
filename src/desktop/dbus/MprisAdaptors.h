// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MprisPanel.h"

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantMap>

// The object at /org/mpris/MediaPlayer2 that carries the interfaces. Qt gives a call's D-Bus context (to
// answer with an error, or later) to the object an adaptor belongs to, not to the adaptor.
class MprisObject : public QObject, public QDBusContext {
    Q_OBJECT
public:
    using QObject::QObject;

    // The answer to the call being delivered, for the panel to give when the command's turn comes: a plain
    // reply when it is carried out, else an error that says why. Empty outside a D-Bus call.
    MprisPanel::Answer answerLater();
    // Answers the call being delivered with an error, when there is a call.
    void refuse(QDBusError::ErrorType type, const QString& text);
};

// org.freedesktop.DBus.Properties, in place of Qt's own. Qt answers a property write as done once the setter
// returns, and gives the setter no call to answer, so a write the panel does not carry out (an error box is
// open, a value the property's rules refuse) would look carried out. Here the setter runs inside the call,
// and answers it as a method answers its own. Reads give what Qt's gave: the adaptors' properties as they
// are.
class MprisPropertiesAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.Properties")
    // Qt describes this interface on every object already; described here as well, it would show twice.
    Q_CLASSINFO("D-Bus Introspection", "")
public:
    explicit MprisPropertiesAdaptor(MprisObject* object);

public slots:
    QDBusVariant Get(const QString& interfaceName, const QString& propertyName);
    QVariantMap GetAll(const QString& interfaceName);
    void Set(const QString& interfaceName, const QString& propertyName, const QDBusVariant& value);

private:
    // The adaptor of the interface; with none named, the first one that has the property. Refuses the call
    // and gives nothing when there is none.
    QDBusAbstractAdaptor* adaptorFor(const QString& interface, const QByteArray& property);

    MprisObject& object;
};

// org.mpris.MediaPlayer2: who the player is, and the window's raise and quit.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    MprisRootAdaptor(MprisObject* object, MprisPanel& panel);

    // Quit is carried out whatever the panel waits on.
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const;
    QString DesktopEntry() const;
    QStringList SupportedUriSchemes() const;
    QStringList SupportedMimeTypes() const;

public slots:
    void Raise();
    void Quit();

private:
    MprisObject& object;
    MprisPanel& panel;
};

// org.mpris.MediaPlayer2.Player: the transport, the position, the volume, loop and shuffle.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ Rate WRITE setRate)
    Q_PROPERTY(bool Shuffle READ Shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    MprisPlayerAdaptor(MprisObject* object, MprisPanel& panel);

    QString PlaybackStatus() const;
    QString LoopStatus() const;
    void setLoopStatus(const QString& name);
    // The decoder plays at its own speed only.
    double Rate() const { return kPlaybackRate; }
    void setRate(double rate);
    bool Shuffle() const;
    void setShuffle(bool on);
    QVariantMap Metadata() const;
    double Volume() const;
    void setVolume(double volume);
    qlonglong Position() const;
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const;
    bool CanControl() const { return true; }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
    void OpenUri(const QString& Uri);

signals:
    void Seeked(qlonglong Position);

private:
    MprisObject& object;
    MprisPanel& panel;
};
