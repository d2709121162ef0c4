#pragma once

#include <QEventLoop>

#include <optional>
#include <tuple>
#include <utility>

namespace inkvane {

// Starts an asynchronous operation and runs the event loop until its
// completion has run; returns what the completion was given.
template <typename... Results, typename Start>
std::tuple<Results...> awaitCompletion(Start start)
{
    std::optional<std::tuple<Results...>> reported;
    QEventLoop loop;
    start([&](Results... values) {
        reported.emplace(std::move(values)...);
        loop.quit();
    });
    if (!reported) {
        loop.exec();
    }
    return std::move(*reported);
}

}  // namespace inkvane
