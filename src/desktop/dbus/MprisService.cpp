// SPDX-License-Identifier: GPL-3.0-or-later
#include "MprisService.h"

#include "Log.h"
#include "MprisAdaptors.h"
#include "MprisPanel.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

// Puts the panel on the session bus when constructed and takes it off when destroyed. The object
// carrying the adaptors is registered first and a bus name is requested after it, so a client that
// sees the name finds the object already there. Once a name is held, the panel's propertiesChanged
// signals go through announce, which reads the current values from the player adaptor and
// broadcasts them. An empty service marks a failed start, and the destructor then has nothing to
// undo.
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.quorvel");

} // namespace

MprisService::MprisService(MprisPanel& p) : panel(p), object(new MprisObject(this)) {
    new MprisRootAdaptor(object, panel);
    player = new MprisPlayerAdaptor(object, panel);
    new MprisPropertiesAdaptor(object);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcDesktop) << "no session bus, so no remote control:" << bus.lastError().message();
        return;
    }
    if (!bus.registerObject(kObjectPath, object, QDBusConnection::ExportAdaptors)) {
        qCDebug(lcDesktop) << "cannot register" << kObjectPath << bus.lastError().message();
        return;
    }
    // The name the interface gives a second player of the same kind, should the first name be taken.
    const QString instanceName =
        kServiceName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    // In process 4321 the second try is org.mpris.MediaPlayer2.quorvel.instance4321. The loop ends
    // at the first name granted, so at most one is held.
    for (const QString& name : {kServiceName, instanceName}) {
        if (bus.registerService(name)) {
            service = name;
            break;
        }
        qCDebug(lcDesktop) << "cannot take" << name << bus.lastError().message();
    }
    // Neither name was granted: the object registered above is withdrawn, and returning before the
    // connect means announce never runs.
    if (service.isEmpty()) {
        bus.unregisterObject(kObjectPath);
        return;
    }
    connect(&panel, &MprisPanel::propertiesChanged, this, &MprisService::announce);
    qCDebug(lcDesktop) << "on the session bus as" << service;
}

MprisService::~MprisService() {
    if (service.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(service);
    bus.unregisterObject(kObjectPath);
}

void MprisService::announce(const QStringList& names) {
    QVariantMap changed;
    // Each name must be a property of the player adaptor, since QObject::property gives an invalid
    // QVariant for an unknown one.
    for (const QString& name : names)
        changed.insert(name, player->property(name.toLatin1().constData()));
    QDBusMessage signal = QDBusMessage::createSignal(
        kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The last argument lists properties that changed without their value being sent; it stays
    // empty because the values go along in changed.
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
