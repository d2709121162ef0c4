#pragma once

#include <QWebEnginePage>

namespace inkvane {

// A page that only ever shows what the application loads into it: every
// navigation is refused except the one started by `expectOwnLoad`, and no
// new windows open.
class PreviewWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit PreviewWebPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // Lets the next main-frame navigation through (the application's own
    // setHtml).
    void expectOwnLoad() { expectingOwnLoad_ = true; }

    // The profile shared by every preview: off the record, so nothing a
    // signature's content sets is kept on disk.
    static QWebEngineProfile* sharedProfile();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    void lockDownSettings();

    bool expectingOwnLoad_ = false;
};

}  // namespace inkvane
