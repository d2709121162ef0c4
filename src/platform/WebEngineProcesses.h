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
};

}  // namespace inkvane
