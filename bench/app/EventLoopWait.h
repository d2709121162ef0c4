#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace inkvane::bench {

// Runs the event loop until `done` holds. Unlike QTest::qWaitFor it never
// sleeps between events, which would starve the web engine's messages on
// the main thread and slow every page load down.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 60000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > milliseconds)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    return done();
}

}  // namespace inkvane::bench
