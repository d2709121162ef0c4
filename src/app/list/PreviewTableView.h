#pragma once

#include "app/kit/IndexPath.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QUrl>

#include <optional>

class QMimeData;
#include <vector>

namespace inkvane {

class PreviewTableDataSource;
class SignatureTableViewCell;

// A sectioned list of preview rows, each as high as its signature needs
// (`rowHeight` until its page has been measured). Only the rows in view (and
// one more at each end) have a cell: cells are reused as the list scrolls,
// so a long list holds a handful of web pages, not one per row. A click
// selects a row; a double click or Enter opens it; Delete and Backspace
// are handed to the owner, which asks before deleting; Ctrl+D and Ctrl+T
// run the row's "Duplicate" and "Templatize" actions when it offers them;
// the context menu lists all of its actions. Files dropped on the list are
// handed on.
class PreviewTableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int rowHeight = 150;
    static constexpr int headerHeight = 44;
    static constexpr int placeholderHeight = 72;

    explicit PreviewTableView(QWidget* parent = nullptr);

    void setDataSource(PreviewTableDataSource* dataSource);
    // Shown in place of the rows of `section` while it has none.
    void setEmptyPlaceholder(int section, QWidget* placeholder);
    void reloadData();

    std::optional<IndexPath> selectedIndexPath() const { return selected_; }
    void selectRow(const IndexPath& index);
    // The cell showing the row, when the row is in view.
    SignatureTableViewCell* cellForRow(const IndexPath& index) const;
    QList<SignatureTableViewCell*> visibleCells() const;
    void scrollToRow(const IndexPath& index);
    // Runs the row's action with this title; false when it has none.
    bool performAction(const IndexPath& index, const QString& title);

signals:
    void filesDropped(const QList<QUrl>& urls);
    // Each time the rows have been painted.
    void painted();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusAroundRowButtons(bool forward);
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct SectionLayout {
        int top = 0;
        int rows = 0;
        int firstRowTop() const { return top + headerHeight; }
    };
    // A row's place in the list's content, scrolling aside.
    struct RowSpan {
        int top = 0;
        int height = 0;
    };

    void computeLayout();
    int heightOfRow(const IndexPath& index) const;
    RowSpan spanOfRow(const IndexPath& index) const;
    QRect rectForRow(const IndexPath& index) const;
    bool adoptMeasuredHeight(const SignatureTableViewCell* cell);
    void rowHeightMeasured(SignatureTableViewCell* cell);
    void layOutCells();
    SignatureTableViewCell* takeCell(std::vector<SignatureTableViewCell*>& spare);
    std::vector<IndexPath> rowsInView() const;
    std::vector<IndexPath> allRows() const;
    void moveSelection(int step);
    void activateSelected();
    void showActionsMenu(const IndexPath& index, const QPoint& globalPosition);
    static bool acceptsDrop(const QMimeData* data);

    PreviewTableDataSource* dataSource_ = nullptr;
    std::vector<SectionLayout> sections_;
    // Measured heights by section and row; 0 where not measured. Kept by
    // position across reloads until the row's cell measures again.
    std::vector<std::vector<int>> rowHeights_;
    std::vector<SignatureTableViewCell*> cells_;
    std::vector<QWidget*> placeholders_;
    std::optional<IndexPath> selected_;
    quint64 generation_ = 1;
    bool dropHighlighted_ = false;
};

}  // namespace inkvane
