#pragma once

#include <QObject>
#include <QStringList>

#include <chrono>

class QLocalServer;
class QLocalSocket;

namespace inkvane {

// Keeps the application to one running instance per user: a later start
// hands its arguments over a local socket in the user's runtime directory
// to the instance already running, and ends.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // `answerTimeout`: how long a later start waits for the running one.
    explicit InstanceChannel(QString socketPath, std::chrono::milliseconds answerTimeout = std::chrono::seconds(5),
                             QObject* parent = nullptr);
    ~InstanceChannel() override;

    // True when a running instance took `arguments`; false when none runs.
    // Throws std::runtime_error when one is there but does not answer.
    bool sendToRunningInstance(const QStringList& arguments);
    // Becomes the running instance: later starts reach argumentsReceived.
    // False (and logged) when the socket cannot be made.
    bool listen();

    // <runtime directory>/app.inkvane.Inkvane
    static QString defaultSocketPath();

    // Longest message accepted from another start.
    static constexpr qint64 maximumMessageBytes = 1 << 20;

signals:
    void argumentsReceived(const QStringList& arguments);

private:
    void receiveFrom(QLocalSocket* connection);

    QString socketPath_;
    std::chrono::milliseconds answerTimeout_;
    QLocalServer* server_ = nullptr;
};

}  // namespace inkvane
