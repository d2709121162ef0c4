/*
 * Passes a start's arguments to the running instance over a local socket. The later start
 * connects, streams the list and blocks until one acknowledgement byte comes back; the listening
 * side gathers bytes per connection until the list is complete, answers, and emits
 * argumentsReceived. Call sendToRunningInstance before listen, because listen takes over a path
 * that is already in use.
 */
#include "platform/InstanceChannel.h"

#include "core/DebugLog.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <stdexcept>

namespace inkvane {

namespace {

constexpr int connectMilliseconds = 1000;
constexpr char acknowledgement = '\x06';

}  // namespace

InstanceChannel::InstanceChannel(QString socketPath, std::chrono::milliseconds answerTimeout, QObject* parent)
    : QObject(parent)
    , socketPath_(std::move(socketPath))
    , answerTimeout_(answerTimeout)
{
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultSocketPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/app.inkvane.Inkvane");
}

bool InstanceChannel::sendToRunningInstance(const QStringList& arguments)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(connectMilliseconds))
        return false;
    QDataStream out(&socket);
    out << arguments;
    socket.flush();
    while (socket.bytesAvailable() == 0) {
        // Blocks without needing an event loop. A timeout and a connection closed without an
        // answer both end the wait with false, and so throw.
        if (!socket.waitForReadyRead(static_cast<int>(answerTimeout_.count())))
            throw std::runtime_error("Inkvane is running already but does not answer");
    }
    char answer = 0;
    socket.getChar(&answer);
    if (answer != acknowledgement)
        throw std::runtime_error("Inkvane is running already but did not take the request");
    return true;
}

bool InstanceChannel::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by an instance that crashed answers no one.
    if (!server_->listen(socketPath_) &&
        !(server_->serverError() == QAbstractSocket::AddressInUseError && QLocalServer::removeServer(socketPath_) &&
          server_->listen(socketPath_))) {
        debugLog("Later starts cannot reach this one: " + server_->errorString().toStdString());
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket* connection = server_->nextPendingConnection()) {
            connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            connect(connection, &QLocalSocket::readyRead, this, [this, connection] { receiveFrom(connection); });
        }
    });
    return true;
}

void InstanceChannel::receiveFrom(QLocalSocket* connection)
{
    // Checked before every parse: 1048576 waiting bytes pass, 1048577 do not. The abort leaves the
    // sender without its acknowledgement, so its call throws.
    if (connection->bytesAvailable() > maximumMessageBytes) {
        debugLog("Ignoring an oversized message from another start");
        connection->abort();
        return;
    }
    QDataStream in(connection);
    // The list may arrive in pieces. When data runs short the transaction puts back what was read,
    // and the next readyRead starts again from the first byte.
    in.startTransaction();
    QStringList arguments;
    in >> arguments;
    if (!in.commitTransaction())
        return;  // the rest is still on its way
    // The answer goes out before the signal, so slow work in a receiver does not use up the
    // sender's timeout.
    connection->putChar(acknowledgement);
    connection->flush();
    connection->disconnectFromServer();
    emit argumentsReceived(arguments);
}

}  // namespace inkvane
