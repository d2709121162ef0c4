#pragma once

#include "tests/cloud/EventLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace inkvane::testing {

// Starts an asynchronous operation with a completion and runs the event loop
// until the completion has run; returns what it was given.
template <typename... Results, typename Start>
std::tuple<Results...> await(Start start)
{
    std::optional<std::tuple<Results...>> reported;
    start([&reported](Results... values) { reported.emplace(std::move(values)...); });
    EXPECT_TRUE(waitUntil([&] { return reported.has_value(); })) << "the completion never ran";
    return reported.value_or(std::tuple<Results...>{});
}

}  // namespace inkvane::testing
