#pragma once

#include "platform/testing/MemoryClipboard.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "platform/testing/RecordingWebPreview.h"
#include "platform/testing/ScriptedAlertPresenter.h"
#include "platform/testing/ScriptedFileDialogs.h"

#include <QList>
#include <QPointer>

namespace inkvane {

// Installs a double for every platform seam while it lives and restores
// the Qt implementations when it goes. One per test.
class TestPlatform {
public:
    TestPlatform();
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    ScriptedAlertPresenter& alerts() { return alerts_; }
    ScriptedFileDialogs& fileDialogs() { return fileDialogs_; }
    MemoryClipboard& clipboard() { return clipboard_; }
    RecordingUrlOpener& urlOpener() { return urlOpener_; }
    // Every preview made while this platform was installed, still alive.
    QList<RecordingWebPreview*> webPreviews() const;

private:
    ScriptedAlertPresenter alerts_;
    ScriptedFileDialogs fileDialogs_;
    MemoryClipboard clipboard_;
    RecordingUrlOpener urlOpener_;
    QList<QPointer<RecordingWebPreview>> webPreviews_;
};

}  // namespace inkvane
