/*
 * Points the static platform seams at this object's own doubles for its lifetime, and tracks the
 * previews the factory makes.
 */
#include "platform/testing/TestPlatform.h"

#include "platform/Platform.h"

namespace inkvane {

TestPlatform::TestPlatform()
{
    Platform::setAlerts(&alerts_);
    Platform::setFileDialogs(&fileDialogs_);
    Platform::setClipboard(&clipboard_);
    Platform::setUrlOpener(&urlOpener_);
    Platform::setWebPreviewFactory([this](QWidget* parent) {
        auto* preview = new RecordingWebPreview(parent);
        webPreviews_ << preview;
        return preview;
    });
}

TestPlatform::~TestPlatform()
{
    // Runs before the members are destroyed, so the seams let go of the doubles, and the factory
    // of `this`, while these still exist.
    Platform::setAlerts(nullptr);
    Platform::setFileDialogs(nullptr);
    Platform::setClipboard(nullptr);
    Platform::setUrlOpener(nullptr);
    Platform::setWebPreviewFactory({});
}

QList<RecordingWebPreview*> TestPlatform::webPreviews() const
{
    QList<RecordingWebPreview*> alive;
    // A preview its parent has deleted leaves a null QPointer, skipped here.
    for (const QPointer<RecordingWebPreview>& preview : webPreviews_) {
        if (preview)
            alive << preview.data();
    }
    return alive;
}

}  // namespace inkvane
