/*
 * Holds the one overlay host of the process, created on first use and replaceable at run time.
 */
#include "cloud/LoadingOverlayHost.h"

namespace inkvane {
namespace {

std::unique_ptr<LoadingOverlayHost>& installedHost()
{
    static std::unique_ptr<LoadingOverlayHost> host = std::make_unique<LoadingOverlayHost>();
    return host;
}

}  // namespace

LoadingOverlayHost& LoadingOverlayHost::current() { return *installedHost(); }

// Null brings back the default host. The former host is destroyed here, so references from
// `current` must not be kept across this call.
void LoadingOverlayHost::install(std::unique_ptr<LoadingOverlayHost> host)
{
    installedHost() = host ? std::move(host) : std::make_unique<LoadingOverlayHost>();
}

void LoadingOverlayHost::show(QObject*, std::function<void()> then)
{
    if (then) {
        then();
    }
}

void LoadingOverlayHost::hide(std::function<void()> then)
{
    if (then) {
        then();
    }
}

}  // namespace inkvane
