#pragma once

#include <QTest>

#include <functional>

namespace inkvane::testing {

// Runs the event loop until `done` holds or the time is up.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMilliseconds = 15000)
{
    return QTest::qWaitFor(done, timeoutMilliseconds);
}

}  // namespace inkvane::testing
