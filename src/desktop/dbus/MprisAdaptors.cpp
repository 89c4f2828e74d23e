// SPDX-License-Identifier: GPL-3.0-or-later
#include "MprisAdaptors.h"

#include "DesktopIdentity.h"
#include "MprisPanel.h"
#include "PathParts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaProperty>
#include <algorithm>
#include <iterator>

namespace {

// The length is passed because a string_view need not end in a zero byte.
QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The error a command that was not carried out is answered with: the program's own, under its id.
QString BusyErrorName() {
    return QString::fromLatin1(kDesktopAppId) + QStringLiteral(".Error.Busy");
}

// The switch has no default, so a compiler can warn when a new Refusal is not handled; the last
// return covers a value outside the enum.
QString RefusalText(MprisPanel::Refusal refusal) {
    switch (refusal) {
    case MprisPanel::Refusal::ErrorBoxOpen:
        return QStringLiteral("an error message is open on the panel; the command was not carried out");
    case MprisPanel::Refusal::EarlierRunning:
        return QStringLiteral("the panel is still carrying out an earlier command; the command was not "
                              "carried out");
    }
    return QStringLiteral("the command was not carried out");
}

} // namespace

// Must run while the call is still being delivered: the connection and message come from a context
// that ends with the call, so the lambda keeps its own copies for later.
MprisPanel::Answer MprisObject::answerLater() {
    if (!calledFromDBus())
        return {};
    // Stops Qt from replying when the slot returns. From here on the caller hears something only
    // if the returned answer is run or refuse() is called.
    setDelayedReply(true);
    return [bus = connection(), call = message()](std::optional<MprisPanel::Refusal> refusal) {
        if (!call.isReplyRequired())
            return;
        // No refusal gives an empty reply, which fits because the methods and the property write
        // answered this way return nothing.
        bus.send(refusal ? call.createErrorReply(BusyErrorName(), RefusalText(*refusal))
                         : call.createReply());
    };
}

// sendErrorReply also marks the reply as delayed, so Qt adds none of its own and whatever the slot
// then returns is dropped. Outside a D-Bus call there is no context to reply through, hence the
// check.
void MprisObject::refuse(QDBusError::ErrorType type, const QString& text) {
    if (calledFromDBus())
        sendErrorReply(type, text);
}

namespace {

// A property the adaptor's class declares for its interface (not QObject's objectName), or an invalid one.
QMetaProperty DeclaredProperty(const QDBusAbstractAdaptor& adaptor, const QByteArray& name) {
    const QMetaObject* meta = adaptor.metaObject();
    const int index = meta->indexOfProperty(name.constData());
    // Inherited properties are numbered first and an unknown name gives -1, so this one comparison
    // drops both.
    if (index < QDBusAbstractAdaptor::staticMetaObject.propertyCount())
        return {};
    return meta->property(index);
}

QVariantMap DeclaredProperties(const QDBusAbstractAdaptor& adaptor) {
    QVariantMap values;
    const QMetaObject* meta = adaptor.metaObject();
    // Starts past the inherited properties, so objectName does not appear among the interface's
    // values.
    for (int i = QDBusAbstractAdaptor::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        values.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(&adaptor));
    return values;
}

QString InterfaceOf(const QDBusAbstractAdaptor& adaptor) {
    const QMetaObject* meta = adaptor.metaObject();
    return QString::fromLatin1(meta->classInfo(meta->indexOfClassInfo("D-Bus Interface")).value());
}

// The value as the property's type. D-Bus values are typed, and a value of another type is taken only as a
// number for a number: some clients send a whole volume as an integer.
bool AsType(QVariant& value, QMetaType type) {
    if (value.metaType() == type)
        return true;
    static const QMetaType integers[] = {QMetaType::fromType<uchar>(),     QMetaType::fromType<short>(),
                                         QMetaType::fromType<ushort>(),    QMetaType::fromType<int>(),
                                         QMetaType::fromType<uint>(),      QMetaType::fromType<qlonglong>(),
                                         QMetaType::fromType<qulonglong>()};
    // Only these integer types count, so a bool or a string is not taken for a number.
    const bool integer =
        std::find(std::begin(integers), std::end(integers), value.metaType()) != std::end(integers);
    // The conversion comes last because it changes the value in place. An int 1 written to Volume
    // becomes 1.0, while an int 1 written to Shuffle is turned down, since only a double property
    // accepts another type.
    return type == QMetaType::fromType<double>() && integer && value.convert(type);
}

} // namespace

MprisPropertiesAdaptor::MprisPropertiesAdaptor(MprisObject* o) : QDBusAbstractAdaptor(o), object(*o) {}

// Searches the object's children, where Qt keeps its adaptors, and passes over this one. With an
// interface named, the property is not looked at, so Get and Set must check it themselves.
QDBusAbstractAdaptor* MprisPropertiesAdaptor::adaptorFor(const QString& interface,
                                                         const QByteArray& property) {
    for (QObject* child : object.children()) {
        auto* adaptor = qobject_cast<QDBusAbstractAdaptor*>(child);
        if (!adaptor || adaptor == this)
            continue;
        if (interface.isEmpty() ? DeclaredProperty(*adaptor, property).isValid()
                                : InterfaceOf(*adaptor) == interface)
            return adaptor;
    }
    if (interface.isEmpty())
        object.refuse(QDBusError::UnknownProperty,
                      QStringLiteral("No property ") + QString::fromUtf8(property));
    else
        object.refuse(QDBusError::UnknownInterface, QStringLiteral("No interface ") + interface);
    return nullptr;
}

QDBusVariant MprisPropertiesAdaptor::Get(const QString& interfaceName, const QString& propertyName) {
    const QByteArray name = propertyName.toUtf8();
    const QDBusAbstractAdaptor* adaptor = adaptorFor(interfaceName, name);
    // adaptorFor has already answered with an error, so the empty value is not sent.
    if (!adaptor)
        return {};
    const QMetaProperty property = DeclaredProperty(*adaptor, name);
    // Needed when an interface was named: Volume asked of org.mpris.MediaPlayer2 finds the root
    // adaptor, which has no such property.
    if (!property.isValid()) {
        object.refuse(QDBusError::UnknownProperty, QStringLiteral("No property ") + propertyName);
        return {};
    }
    return QDBusVariant(property.read(adaptor));
}

QVariantMap MprisPropertiesAdaptor::GetAll(const QString& interfaceName) {
    if (!interfaceName.isEmpty()) {
        // The empty property name does no harm, as adaptorFor ignores it once an interface is
        // given.
        const QDBusAbstractAdaptor* adaptor = adaptorFor(interfaceName, {});
        return adaptor ? DeclaredProperties(*adaptor) : QVariantMap();
    }
    // With no interface named, the properties of all adaptors go into one map. This adaptor is
    // visited too but declares none.
    QVariantMap values;
    for (QObject* child : object.children())
        if (const auto* adaptor = qobject_cast<QDBusAbstractAdaptor*>(child))
            values.insert(DeclaredProperties(*adaptor));
    return values;
}

// The setter runs inside this call: it answers the call itself when the write is not carried out, or when
// its answer has to wait for the panel; otherwise Qt answers when it returns.
void MprisPropertiesAdaptor::Set(const QString& interfaceName, const QString& propertyName,
                                 const QDBusVariant& value) {
    const QByteArray name = propertyName.toUtf8();
    QDBusAbstractAdaptor* adaptor = adaptorFor(interfaceName, name);
    if (!adaptor)
        return;
    const QMetaProperty property = DeclaredProperty(*adaptor, name);
    if (!property.isValid()) {
        object.refuse(QDBusError::UnknownProperty, QStringLiteral("No property ") + propertyName);
        return;
    }
    if (!property.isWritable()) {
        object.refuse(QDBusError::PropertyReadOnly, propertyName + QStringLiteral(" is read-only"));
        return;
    }
    // A copy, since AsType may convert it in place before it is written.
    QVariant written = value.variant();
    if (!AsType(written, property.metaType())) {
        object.refuse(QDBusError::InvalidArgs, propertyName + QStringLiteral(" takes a value of type ") +
                                                   QString::fromLatin1(property.metaType().name()));
        return;
    }
    // Calls the setter directly, so the D-Bus context is still there for its answerLater() and
    // refuse(). The result of write is not used: the setter reports its own outcome to the caller.
    property.write(adaptor, written);
}

MprisRootAdaptor::MprisRootAdaptor(MprisObject* o, MprisPanel& p)
    : QDBusAbstractAdaptor(o), object(*o), panel(p) {}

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
    panel.Raise(object.answerLater());
}

void MprisRootAdaptor::Quit() {
    // The panel gives the answer before it starts closing windows, so the reply does not wait for
    // the close.
    panel.Quit(object.answerLater());
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisObject* o, MprisPanel& p)
    : QDBusAbstractAdaptor(o), object(*o), panel(p) {
    // Signal to signal: the panel's jumps pass straight on in microseconds, the unit Position
    // uses.
    connect(&panel, &MprisPanel::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::PlaybackStatus() const {
    return Latin1(PlaybackStatusName(panel.state()));
}

QString MprisPlayerAdaptor::LoopStatus() const {
    return Latin1(LoopStatusName(LoopStatusOf(panel.state())));
}

// answerLater() runs before the name is checked. If the panel returns false it has dropped the
// answer unused, and refuse() gives the only reply; if true, the panel answers later. The other
// setters that can refuse, and OpenUri, work the same way, so exactly one of the two must reply.
void MprisPlayerAdaptor::setLoopStatus(const QString& name) {
    if (!panel.setLoopStatus(name.toStdString(), object.answerLater()))
        object.refuse(QDBusError::InvalidArgs,
                      QStringLiteral("\"") + name +
                          QStringLiteral("\" is no loop status (None, Track or Playlist)"));
}

// Writing 1.0 changes nothing but still waits its turn, so it can come back as busy; 1.5 is
// refused at once.
void MprisPlayerAdaptor::setRate(double rate) {
    if (!panel.setRate(rate, object.answerLater()))
        object.refuse(QDBusError::InvalidArgs,
                      QStringLiteral("the player plays at its own speed only, rate 1.0"));
}

bool MprisPlayerAdaptor::Shuffle() const {
    return panel.state().random;
}

// The button behind this toggles, and the panel presses it only when the state differs, so writing
// true twice leaves shuffle on.
void MprisPlayerAdaptor::setShuffle(bool on) {
    panel.setShuffle(on, object.answerLater());
}

QVariantMap MprisPlayerAdaptor::Metadata() const {
    // Taken from one snapshot, so the id, length, URL and title belong to the same clip.
    const MprisTrack track = panel.state().track;
    // Without a started clip there is no track id to build an object path from, so the map stays
    // empty.
    if (track.start == 0)
        return {};
    // The length is widened to 64 bits before it is multiplied: an hour is 3,600,000 ms, and its
    // 3,600,000,000 microseconds do not fit in 32 bits.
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
    if (!panel.setVolume(volume, object.answerLater()))
        object.refuse(QDBusError::InvalidArgs,
                      QStringLiteral("a volume must be a number; the volume was not changed"));
}

// Asks the decoder at each read instead of using PanelState, and gives 0 when stopped or when the
// decoder throws.
qlonglong MprisPlayerAdaptor::Position() const {
    return panel.positionUs();
}

// The leading :: is needed here and in the four methods below: inside the class the bare name
// finds the member, which takes no argument.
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

// Like the other commands, this only queues the work and returns. The caller gets a plain reply
// just before the handler runs, or the busy error if an error box is open or an earlier command
// still runs.
void MprisPlayerAdaptor::Next() {
    panel.Next(object.answerLater());
}

void MprisPlayerAdaptor::Previous() {
    panel.Previous(object.answerLater());
}

void MprisPlayerAdaptor::Pause() {
    panel.Pause(object.answerLater());
}

// Whether to pause or play is decided when the command's turn comes, so a second quick call sees
// what the first one did.
void MprisPlayerAdaptor::PlayPause() {
    panel.PlayPause(object.answerLater());
}

void MprisPlayerAdaptor::Stop() {
    panel.Stop(object.answerLater());
}

void MprisPlayerAdaptor::Play() {
    panel.Play(object.answerLater());
}

// The offset counts from the decoder's position when the command's turn comes. While stopped
// nothing moves, yet the caller still gets a plain reply.
void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    panel.Seek(Offset, object.answerLater());
}

// The id is compared with the current clip when the command's turn comes. A stale id leaves the
// position alone and is not reported as an error.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    panel.SetPosition(TrackId.path().toStdString(), Position, object.answerLater());
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri) {
    // A URI carries its bytes percent-encoded, so its text is ASCII; anything else is no file URI of ours.
    if (!panel.OpenUri(Uri.toStdString(), object.answerLater()))
        object.refuse(QDBusError::InvalidArgs, QStringLiteral("Not a local MPEG file: ") + Uri);
}
