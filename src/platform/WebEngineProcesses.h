#pragma once

namespace inkvane {

// How many processes the web engine may start for pages. Each preview page
// (loaded without a base address) counts as a site of its own, so by
// default every preview gets a renderer process, some 60 MB each. The
// previews are the application's own pages with scripts off, so they share
// one renderer instead.
class WebEngineProcesses {
public:
    // Before the QApplication is made; a limit the user set is kept.
    static void shareOneRenderer();
    // With the web engine's GPU use switched off (--disable-gpu, as on
    // machines without one), pages are composed by Qt Quick's software
    // renderer instead of software OpenGL, which redraws the whole window for
    // every preview frame. After the QApplication is made, before the first
    // web view; a renderer the user chose (QT_QUICK_BACKEND) is kept.
    static void composeInSoftwareWithoutGpu();
};

}  // namespace inkvane
