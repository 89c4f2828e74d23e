// SPDX-License-Identifier: GPL-3.0-or-later
#include "MprisAdaptors.h"

#include "DesktopIdentity.h"
#include "MprisPanel.h"
#include "PathParts.h"

#include <QDBusConnection>
#include <QDBusMessage>

MprisRootAdaptor::MprisRootAdaptor(MprisObject* object, MprisPanel& p)
    : QDBusAbstractAdaptor(object), panel(p) {}

QString MprisRootAdaptor::Identity() const {
    return QStringLiteral("Quorvel");
}

QString MprisRootAdaptor::DesktopEntry() const {
    return QString::fromLatin1(kDesktopAppId);
}

QStringList MprisRootAdaptor::SupportedUriSchemes() const {
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::SupportedMimeTypes() const {
    QStringList types;
    for (const char* type : kMimeTypes)
        types << QString::fromLatin1(type);
    return types;
}

void MprisRootAdaptor::Raise() {
    panel.Raise();
}

void MprisRootAdaptor::Quit() {
    panel.Quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisObject* o, MprisPanel& p)
    : QDBusAbstractAdaptor(o), object(*o), panel(p) {
    connect(&panel, &MprisPanel::seeked, this, &MprisPlayerAdaptor::Seeked);
}

namespace {

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString MprisPlayerAdaptor::PlaybackStatus() const {
    return Latin1(PlaybackStatusName(panel.state()));
}

QString MprisPlayerAdaptor::LoopStatus() const {
    return Latin1(LoopStatusName(LoopStatusOf(panel.state())));
}

void MprisPlayerAdaptor::setLoopStatus(const QString& name) {
    // Qt sets properties without a call context to answer with, so a name that is no loop status is ignored.
    panel.setLoopStatus(name.toStdString());
}

bool MprisPlayerAdaptor::Shuffle() const {
    return panel.state().random;
}

void MprisPlayerAdaptor::setShuffle(bool on) {
    panel.setShuffle(on);
}

QVariantMap MprisPlayerAdaptor::Metadata() const {
    const MprisTrack track = panel.state().track;
    if (track.start == 0)
        return {};
    return {
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(Latin1(TrackId(track))))},
        {QStringLiteral("mpris:length"), QVariant::fromValue(qlonglong{track.durationMs} * 1000)},
        {QStringLiteral("xesam:url"), Latin1(FileUrl(track.path))},
        // The name as the panel shows it in lFileName.
        {QStringLiteral("xesam:title"), QString::fromLocal8Bit(FileNamePart(track.path))},
    };
}

double MprisPlayerAdaptor::Volume() const {
    return MprisVolume(panel.state().volume);
}

void MprisPlayerAdaptor::setVolume(double volume) {
    panel.setVolume(volume);
}

qlonglong MprisPlayerAdaptor::Position() const {
    return panel.positionUs();
}

bool MprisPlayerAdaptor::CanGoNext() const {
    return ::CanGoNext(panel.state());
}

bool MprisPlayerAdaptor::CanGoPrevious() const {
    return ::CanGoPrevious(panel.state());
}

bool MprisPlayerAdaptor::CanPlay() const {
    return ::CanPlay(panel.state());
}

bool MprisPlayerAdaptor::CanPause() const {
    return ::CanPause(panel.state());
}

bool MprisPlayerAdaptor::CanSeek() const {
    return ::CanSeek(panel.state());
}

void MprisPlayerAdaptor::Next() {
    panel.Next();
}

void MprisPlayerAdaptor::Previous() {
    panel.Previous();
}

void MprisPlayerAdaptor::Pause() {
    panel.Pause();
}

void MprisPlayerAdaptor::PlayPause() {
    panel.PlayPause();
}

void MprisPlayerAdaptor::Stop() {
    panel.Stop();
}

void MprisPlayerAdaptor::Play() {
    panel.Play();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    panel.Seek(Offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    panel.SetPosition(TrackId.path().toStdString(), Position);
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri) {
    // A URI carries its bytes percent-encoded, so its text is ASCII; anything else is no file URI of ours.
    if (!panel.OpenUri(Uri.toStdString()) && object.calledFromDBus())
        object.sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Not a local MPEG file: ") + Uri);
}
