/*
 * Passes each message, while logging is on, to the installed sink or else to standard error with a
 * newline added.
 */
#include "core/DebugLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace inkvane {
namespace {

std::atomic<bool> logEnabled{false};
std::mutex sinkMutex;
DebugLog::Sink& currentSink()
{
    static DebugLog::Sink sink;
    return sink;
}

}  // namespace

void DebugLog::write(std::string_view message)
{
    if (!logEnabled.load(std::memory_order_relaxed)) {
        return;
    }
    // The lock stays held while the sink runs, so messages from several threads don't mix, and a
    // sink must not call setSink or log a message itself.
    std::lock_guard lock(sinkMutex);
    if (auto& sink = currentSink()) {
        sink(message);
        return;
    }
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
}

bool DebugLog::enabled() { return logEnabled.load(); }

void DebugLog::setEnabled(bool on) { logEnabled.store(on); }

void DebugLog::setSink(Sink sink)
{
    std::lock_guard lock(sinkMutex);
    currentSink() = std::move(sink);
}

}  // namespace inkvane
