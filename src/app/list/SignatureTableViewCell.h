#pragma once

#include "app/kit/IndexPath.h"
#include "app/list/RowAction.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QPushButton;
class QVBoxLayout;

namespace inkvane {

class WebPreview;
struct ScriptResult;

// A row of the signature list: the rendered signature, shown at zoom 0.9
// from its top-left corner and not interactive, beside the row's action
// buttons. Once its page has loaded, the row knows the height that shows
// the whole signature, up to `maximumHeight`; a taller one fades out at
// the foot.
class SignatureTableViewCell : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "SignatureTableViewCell";
    static constexpr double previewZoom = 0.9;
    static constexpr int zoomDelayMs = 500;
    static constexpr int fadeHeight = 22;
    static constexpr int maximumHeight = 360;
    // Hides the page's scroll bars and gives the height of its content.
    static const QString measureScript;

    explicit SignatureTableViewCell(QWidget* parent = nullptr);

    QPointer<WebPreview> wkWebView;

    // Loads the HTML unless the preview already shows exactly this page.
    void showHtml(const QString& html);
    void setActions(std::vector<RowAction> actions);
    // Names the row and its preview for assistive technology, e.g.
    // "Signature: Jane Doe".
    void describeAs(const QString& name);
    // The selected row's buttons follow the list in the Tab order.
    void setSelected(bool selected);
    // Gives the keyboard to the row's first button; false without one.
    bool focusFirstButton();
    bool isSelected() const { return selected_; }
    // The height that shows the signature, within the room the buttons
    // need and `maximumHeight`; 0 until its page has been measured.
    int preferredHeight() const;

    IndexPath indexPath;
    quint64 configuredGeneration = 0;

signals:
    void pressed(SignatureTableViewCell* cell);
    void activated(SignatureTableViewCell* cell);
    void contextMenuRequested(SignatureTableViewCell* cell, const QPoint& globalPosition);
    // Tab past the last button, or Shift+Tab before the first.
    void tabbedOutOfButtons(bool forward);
    void preferredHeightChanged(SignatureTableViewCell* cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void webViewDidFinishLoading();
    void contentMeasured(const ScriptResult& result);
    void placeFade();
    static bool looksAlike(const RowAction& one, const RowAction& other);
    void rebuildButtons();
    QPushButton* makeButton(std::size_t index);
    void updateButtonFocus();
    QList<QPushButton*> buttons() const;
    void runAction(std::size_t index) const;
    static QString styleOf(const RowAction& action);

    std::vector<RowAction> actions_;
    QString html_;
    QVBoxLayout* actionColumn_;
    QWidget* fade_ = nullptr;
    // The signature's height on screen, at the preview's zoom; 0 unknown.
    int contentHeight_ = 0;
    bool selected_ = false;
};

}  // namespace inkvane
