// One running instance per user: later starts hand their arguments over the
// local socket, and a start never waits for ever on one that does not answer.
#include "platform/InstanceChannel.h"

#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

using namespace inkvane;

namespace {

// The running instance, listening on a thread of its own so that a later
// start in this thread can wait for its answer.
class RunningInstance {
public:
    // The channel is created without a parent, since an object with a parent cannot move to
    // another thread.
    explicit RunningInstance(const QString& socketPath)
        : channel_(new InstanceChannel(socketPath))
    {
        channel_->moveToThread(&thread_);
        // With a direct connection the lambda runs on the thread that emits the signal, which is
        // why `received_` is guarded by a mutex.
        QObject::connect(
            channel_, &InstanceChannel::argumentsReceived, channel_,
            [this](const QStringList& arguments) {
                const std::lock_guard lock(mutex_);
                received_.append(arguments);
            },
            Qt::DirectConnection);
        // Deletes the channel on its own thread as that thread ends, so nothing here deletes it.
        QObject::connect(&thread_, &QThread::finished, channel_, &QObject::deleteLater);
        thread_.start();
        // Listening has to begin on the thread the channel lives in. The blocking call makes
        // `listening_` final before the constructor returns; it needs the started thread, or it
        // would wait for ever.
        QMetaObject::invokeMethod(channel_, [this] { listening_ = channel_->listen(); }, Qt::BlockingQueuedConnection);
    }
    ~RunningInstance()
    {
        // The thread must have ended before the members go, because the lambda uses the mutex and
        // the list.
        thread_.quit();
        thread_.wait();
    }

    bool listening() const { return listening_; }
    QList<QStringList> received()
    {
        const std::lock_guard lock(mutex_);
        return received_;
    }

private:
    QThread thread_;
    InstanceChannel* channel_;
    bool listening_ = false;
    std::mutex mutex_;
    QList<QStringList> received_;
};

}  // namespace

TEST(InstanceChannelTest, ALaterStartHandsItsArgumentsToTheRunningInstance)
{
    QTemporaryDir directory;
    const QString socketPath = directory.filePath(QStringLiteral("instance"));
    InstanceChannel laterStart(socketPath);
    // Having nobody to talk to is an ordinary false and not an exception, so the caller can become
    // the running instance.
    EXPECT_FALSE(laterStart.sendToRunningInstance({QStringLiteral("--import")})) << "nothing runs yet";

    RunningInstance running(socketPath);
    ASSERT_TRUE(running.listening());
    const QStringList first{QStringLiteral("--new-signature"), QStringLiteral("--"),
                            QStringLiteral("file:///home/ada/My%20Signature_Inkvane.json")};
    EXPECT_TRUE(laterStart.sendToRunningInstance(first));
    // A start without arguments still sends a message, which arrives as an empty list.
    EXPECT_TRUE(InstanceChannel(socketPath).sendToRunningInstance({}));
    // The lists are recorded on the other thread, so their arrival is polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.received().size() == 2; }));
    EXPECT_EQ(running.received(), (QList<QStringList>{first, {}}));
}

TEST(InstanceChannelTest, ASocketLeftByACrashedInstanceIsTakenOver)
{
    QTemporaryDir directory;
    const QString socketPath = directory.filePath(QStringLiteral("instance"));
    // A plain file at the socket's path takes the place of the abandoned socket: nobody answers
    // there, yet the name is in use.
    QFile leftOver(socketPath);
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    EXPECT_FALSE(InstanceChannel(socketPath).sendToRunningInstance({}));
    RunningInstance running(socketPath);
    EXPECT_TRUE(running.listening());
    EXPECT_TRUE(InstanceChannel(socketPath).sendToRunningInstance({QStringLiteral("--import")}));
}

TEST(InstanceChannelTest, AnInstanceThatNeverAnswersIsReportedInsteadOfAwaited)
{
    QTemporaryDir directory;
    const QString socketPath = directory.filePath(QStringLiteral("instance"));
    QLocalServer silent;  // accepts connections but reads nothing: this thread is busy sending
    ASSERT_TRUE(silent.listen(socketPath));
    // The short limit keeps the test quick. The outcome has to be an exception, because false
    // would mean that no instance is running.
    InstanceChannel laterStart(socketPath, std::chrono::milliseconds(200));
    EXPECT_THROW(laterStart.sendToRunningInstance({QStringLiteral("--import")}), std::runtime_error);
}
