#pragma once

#include <functional>

class QWidget;

namespace inkvane {

class AlertPresenter;
class Clipboard;
class FileDialogs;
class UrlOpener;
class WebPreview;

// Where the application reaches the desktop: alerts, file choices, the
// clipboard, external addresses and HTML previews. Each seam has a Qt
// implementation that serves by default; tests install doubles (see
// TestPlatform). Installed objects are not owned; passing nullptr
// restores the default. Main thread only.
class Platform {
public:
    using WebPreviewFactory = std::function<WebPreview*(QWidget* parent)>;

    static AlertPresenter& alerts();
    static FileDialogs& fileDialogs();
    static Clipboard& clipboard();
    static UrlOpener& urlOpener();
    static WebPreview* createWebPreview(QWidget* parent = nullptr);

    static void setAlerts(AlertPresenter* presenter);
    static void setFileDialogs(FileDialogs* dialogs);
    static void setClipboard(Clipboard* clipboard);
    static void setUrlOpener(UrlOpener* opener);
    static void setWebPreviewFactory(WebPreviewFactory factory);
};

}  // namespace inkvane
