#pragma once

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace inkvane {

// Runs `work` on the global thread pool and hands its result to `then` on
// the thread that called this (which must run an event loop: the main
// thread here).
template <typename Work, typename Then>
void runInBackground(Work work, Then then)
{
    using Result = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Result>();
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, watcher,
                     [watcher, then = std::move(then)]() mutable {
                         watcher->deleteLater();
                         then(watcher->result());
                     });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

}  // namespace inkvane
