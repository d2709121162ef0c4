/*
 * Lays out headers, rows and placeholders in content coordinates, then places a pool of cell
 * widgets over the part scrolled into view. A reload, a resize and a newly measured height each
 * run computeLayout and then layOutCells; scrolling needs just the second. The data source
 * supplies counts, contents and actions, while heights measured by the cells feed back into
 * rowHeights_ and can start another pass. A cell finds its row through indexPath, and selected_
 * holds the selection by position, whether or not that row has a cell.
 */
#include "app/list/PreviewTableView.h"

#include "app/kit/Palette.h"
#include "app/list/PreviewTableDataSource.h"
#include "app/list/SignatureTableViewCell.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace inkvane {

namespace {
// These are compared exactly with the titles of the data source's actions, so both sides must
// spell them alike; with a different title the key finds no action and the menu item shows no
// shortcut.
const QString deleteTitle = QStringLiteral("Delete");
const QString duplicateTitle = QStringLiteral("Duplicate");
const QString templatizeTitle = QStringLiteral("Templatize");
constexpr int sideMargin = 16;
constexpr int bottomMargin = 12;
}  // namespace

PreviewTableView::PreviewTableView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("tableView"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setAcceptDrops(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(rowHeight / 5);
    viewport()->setAutoFillBackground(true);
    QPalette colours = viewport()->palette();
    colours.setColor(QPalette::Window, QColor(0xF3, 0xF5, 0xF7));
    viewport()->setPalette(colours);
}

// A null source counts as zero sections: the reload then clears the selection and puts every cell
// away.
void PreviewTableView::setDataSource(PreviewTableDataSource* dataSource)
{
    dataSource_ = dataSource;
    reloadData();
}

void PreviewTableView::setEmptyPlaceholder(int section, QWidget* placeholder)
{
    if (static_cast<int>(placeholders_.size()) <= section)
        placeholders_.resize(section + 1, nullptr);
    placeholders_[section] = placeholder;
    // setParent hides the widget; the reload shows it again if its section is empty.
    placeholder->setParent(viewport());
    reloadData();
}

void PreviewTableView::reloadData()
{
    // Makes every cell's configuredGeneration stale, so layOutCells configures even those whose
    // row stays the same. Without it, changed contents behind an unchanged index would not show.
    ++generation_;
    computeLayout();
    // The selection survives by position, not by content: with row 3 selected it stays while the
    // section has at least four rows and is dropped when only three are left.
    if (selected_ && (selected_->section >= static_cast<int>(sections_.size()) ||
                      selected_->row >= sections_[selected_->section].rows))
        selected_.reset();
    layOutCells();
    viewport()->update();
}

void PreviewTableView::computeLayout()
{
    sections_.clear();
    int top = 0;
    const int count = dataSource_ ? dataSource_->numberOfSections() : 0;
    // Resizing keeps the heights already measured and adds zeros for new rows, so a reload does
    // not throw the list back to default heights.
    rowHeights_.resize(count);
    for (int section = 0; section < count; ++section) {
        SectionLayout layout{top, dataSource_->numberOfRows(section)};
        rowHeights_[section].resize(layout.rows, 0);
        // Must come before spanOfRow below, which reads this section from sections_.
        sections_.push_back(layout);
        const bool placeholder = layout.rows == 0 && section < static_cast<int>(placeholders_.size()) &&
                                 placeholders_[section];
        // In a first section with two unmeasured rows, the rows start at 44 and the next section
        // at 44 + 2 * 150 = 344. If it is empty and has a placeholder, the next one starts at 44 +
        // 72 = 116.
        top = placeholder ? layout.firstRowTop() + placeholderHeight : spanOfRow(IndexPath{layout.rows, section}).top;
    }
    const int contentHeight = sections_.empty() ? 0 : top + bottomMargin;
    // A smaller range can move the scroll value, which calls scrollContentsBy and so layOutCells
    // at once; sections_ and rowHeights_ must be complete by then. Content 356 high in a viewport
    // of 300 gives a range of 0 to 56.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

int PreviewTableView::heightOfRow(const IndexPath& index) const
{
    const int measured = rowHeights_[index.section][index.row];
    return measured > 0 ? measured : rowHeight;
}

// `index.row` may be one past the section's last row: its top is where the
// section ends.
PreviewTableView::RowSpan PreviewTableView::spanOfRow(const IndexPath& index) const
{
    int top = sections_[index.section].firstRowTop();
    for (int row = 0; row < index.row; ++row)
        top += heightOfRow(IndexPath{row, index.section});
    const bool isRow = index.row < sections_[index.section].rows;
    return RowSpan{top, isRow ? heightOfRow(index) : 0};
}

QRect PreviewTableView::rectForRow(const IndexPath& index) const
{
    const RowSpan span = spanOfRow(index);
    // Turns content coordinates into viewport coordinates: a row at 644 in a list scrolled by 600
    // is placed at 44.
    return QRect(sideMargin, span.top - verticalScrollBar()->value(), viewport()->width() - 2 * sideMargin, span.height);
}

std::vector<IndexPath> PreviewTableView::rowsInView() const
{
    std::vector<IndexPath> rows;
    // The margin of one default row height makes cells ready just before they scroll in. Scrolled
    // to 1000 in a viewport 600 high, rows touching 850 to 1750 are wanted.
    const int viewTop = verticalScrollBar()->value() - rowHeight;
    const int viewBottom = verticalScrollBar()->value() + viewport()->height() + rowHeight;
    for (int section = 0; section < static_cast<int>(sections_.size()); ++section) {
        int top = sections_[section].firstRowTop();
        for (int row = 0; row < sections_[section].rows && top <= viewBottom; ++row) {
            const int height = heightOfRow(IndexPath{row, section});
            if (top + height >= viewTop)
                rows.push_back(IndexPath{row, section});
            top += height;
        }
    }
    return rows;
}

std::vector<IndexPath> PreviewTableView::allRows() const
{
    std::vector<IndexPath> rows;
    for (int section = 0; section < static_cast<int>(sections_.size()); ++section) {
        for (int row = 0; row < sections_[section].rows; ++row)
            rows.push_back(IndexPath{row, section});
    }
    return rows;
}

void PreviewTableView::layOutCells()
{
    // Cells already on a wanted row keep it, so scrolling neither configures them again nor swaps
    // their contents; the others become spare and are handed to rows that have just come into
    // view.
    const std::vector<IndexPath> wanted = rowsInView();
    std::vector<SignatureTableViewCell*> spare;
    std::vector<SignatureTableViewCell*> kept;
    bool heightsChanged = false;
    for (SignatureTableViewCell* cell : cells_) {
        const bool stillWanted = std::find(wanted.begin(), wanted.end(), cell->indexPath) != wanted.end();
        (stillWanted ? kept : spare).push_back(cell);
    }
    for (const IndexPath& index : wanted) {
        auto found = std::find_if(kept.begin(), kept.end(),
                                  [&](SignatureTableViewCell* cell) { return cell->indexPath == index; });
        SignatureTableViewCell* cell = found != kept.end() ? *found : takeCell(spare);
        if (found == kept.end())
            kept.push_back(cell);
        cell->setGeometry(rectForRow(index));
        cell->show();
        // True for a cell that has changed rows and, after a reload, for any cell. Plain scrolling
        // and height changes skip the calls to the data source.
        if (cell->indexPath != index || cell->configuredGeneration != generation_) {
            cell->indexPath = index;
            cell->configuredGeneration = generation_;
            dataSource_->configureCell(cell, index);
            cell->setActions(dataSource_->trailingActions(index));
        }
        // Set on each pass, since a reused cell may still carry the selected look of its former
        // row.
        cell->setSelected(selected_ && *selected_ == index);
        heightsChanged |= adoptMeasuredHeight(cell);
    }
    // Spare cells that no row took are hidden but stay in the pool for takeCell to hand out later.
    for (SignatureTableViewCell* cell : spare) {
        cell->hide();
        cell->indexPath = IndexPath{};
        kept.push_back(cell);
    }
    // Stored before the possible second pass below, which starts from cells_ and would otherwise
    // miss the cells made in this one.
    cells_ = kept;

    for (int section = 0; section < static_cast<int>(placeholders_.size()); ++section) {
        QWidget* placeholder = placeholders_[section];
        if (!placeholder)
            continue;
        const bool empty = section < static_cast<int>(sections_.size()) && sections_[section].rows == 0;
        placeholder->setVisible(empty);
        if (empty) {
            const int top = sections_[section].firstRowTop() - verticalScrollBar()->value();
            placeholder->setGeometry(sideMargin, top, viewport()->width() - 2 * sideMargin, placeholderHeight);
        }
    }
    // A reused cell already knows its signature's height: lay out again
    // with it. Heights only ever settle on what the cells measured.
    if (heightsChanged) {
        // New heights move the rows below and may change which rows are in view, so both steps run
        // again. The recursion ends with a pass in which each placed cell reports the height
        // already recorded.
        computeLayout();
        layOutCells();
    }
}

// Records the height the cell measured for its row; true when it changed.
bool PreviewTableView::adoptMeasuredHeight(const SignatureTableViewCell* cell)
{
    // Zero means the cell has no measurement yet, so the recorded height stands. The range checks
    // cover a cell whose index no longer names a row, as after a reload with fewer rows.
    const int measured = cell->preferredHeight();
    const IndexPath& index = cell->indexPath;
    if (measured == 0 || index.section < 0 || index.row < 0 || index.section >= static_cast<int>(rowHeights_.size()) ||
        index.row >= static_cast<int>(rowHeights_[index.section].size()))
        return false;
    int& recorded = rowHeights_[index.section][index.row];
    if (recorded == measured)
        return false;
    recorded = measured;
    return true;
}

void PreviewTableView::rowHeightMeasured(SignatureTableViewCell* cell)
{
    // A hidden cell stands for no row. One that is skipped because the whole list is hidden loses
    // nothing: layOutCells reads its height again on the next pass.
    if (!cell->isVisible() || !adoptMeasuredHeight(cell))
        return;
    computeLayout();
    layOutCells();
    // The section titles are painted rather than being widgets, so they need a repaint to follow
    // rows that moved.
    viewport()->update();
}

SignatureTableViewCell* PreviewTableView::takeCell(std::vector<SignatureTableViewCell*>& spare)
{
    if (!spare.empty()) {
        SignatureTableViewCell* cell = spare.back();
        spare.pop_back();
        return cell;
    }
    auto* cell = new SignatureTableViewCell(viewport());
    // Connected once, when the cell is made, although it will serve many rows. The handlers
    // therefore read indexPath when the signal arrives; an index captured here would go stale at
    // the first reuse.
    connect(cell, &SignatureTableViewCell::pressed, this, [this](SignatureTableViewCell* pressed) {
        setFocus(Qt::MouseFocusReason);
        selectRow(pressed->indexPath);
    });
    connect(cell, &SignatureTableViewCell::activated, this, [this](SignatureTableViewCell* activated) {
        selectRow(activated->indexPath);
        activateSelected();
    });
    connect(cell, &SignatureTableViewCell::tabbedOutOfButtons, this, &PreviewTableView::focusAroundRowButtons);
    connect(cell, &SignatureTableViewCell::preferredHeightChanged, this, &PreviewTableView::rowHeightMeasured);
    connect(cell, &SignatureTableViewCell::contextMenuRequested, this,
            [this](SignatureTableViewCell* target, const QPoint& position) { showActionsMenu(target->indexPath, position); });
    return cell;
}

// Gives null for a row scrolled out of view, and for any row while the list itself is hidden, so
// callers must check.
SignatureTableViewCell* PreviewTableView::cellForRow(const IndexPath& index) const
{
    for (SignatureTableViewCell* cell : cells_) {
        if (cell->isVisible() && cell->indexPath == index)
            return cell;
    }
    return nullptr;
}

QList<SignatureTableViewCell*> PreviewTableView::visibleCells() const
{
    QList<SignatureTableViewCell*> visible;
    for (SignatureTableViewCell* cell : cells_) {
        if (cell->isVisible())
            visible << cell;
    }
    return visible;
}

void PreviewTableView::selectRow(const IndexPath& index)
{
    selected_ = index;
    // Hidden pool cells are deselected too. A selected row out of view gets its look from
    // layOutCells once it scrolls in.
    for (SignatureTableViewCell* cell : cells_)
        cell->setSelected(cell->isVisible() && cell->indexPath == index);
}

void PreviewTableView::scrollToRow(const IndexPath& index)
{
    const QRect row = rectForRow(index);
    // Scrolls no further than needed, and not at all for a row fully in view. Scrolled to 500, a
    // row 30 above the top edge leads to 500 - 30 - 22 = 448, leaving 22 above it; a row whose
    // bottom is at 640 in a viewport 600 high leads to 548, leaving about 8 below it.
    if (row.top() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + row.top() - headerHeight / 2);
    else if (row.bottom() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + row.bottom() - viewport()->height() + 8);
}

bool PreviewTableView::performAction(const IndexPath& index, const QString& title)
{
    for (const RowAction& action : dataSource_->trailingActions(index)) {
        if (action.title == title) {
            if (action.handler)
                action.handler();
            // True means the title was found, even if the action has no handler to run.
            return true;
        }
    }
    return false;
}

void PreviewTableView::showActionsMenu(const IndexPath& index, const QPoint& globalPosition)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("rowActionsMenu"));
    menu.addAction(tr("Open"), this, [this] { activateSelected(); });
    menu.addSeparator();
    for (const RowAction& action : dataSource_->trailingActions(index)) {
        // The handler is copied into the item, because the list of actions is gone once the loop
        // ends, before the menu opens.
        QAction* item = menu.addAction(action.title, this, [handler = action.handler] {
            if (handler)
                handler();
        });
        if (action.title == deleteTitle)
            item->setShortcut(QKeySequence::Delete);
        else if (action.title == duplicateTitle)
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        else if (action.title == templatizeTitle)
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    }
    menu.exec(globalPosition);
}

void PreviewTableView::activateSelected()
{
    if (selected_ && dataSource_)
        dataSource_->didSelectRow(*selected_);
}

void PreviewTableView::moveSelection(int step)
{
    // Rows of all sections form one sequence, so a step past a section's last row lands on the
    // first row of the next section that has any.
    const std::vector<IndexPath> rows = allRows();
    if (rows.empty())
        return;
    auto current = selected_ ? std::find(rows.begin(), rows.end(), *selected_) : rows.end();
    // With no selection, Down starts at the first row and Up at the last. At the ends the clamp
    // holds the position: in five rows, Down on position 4 gives 5, which becomes 4 again.
    int position = current == rows.end() ? (step > 0 ? 0 : static_cast<int>(rows.size()) - 1)
                                         : static_cast<int>(current - rows.begin()) + step;
    position = std::clamp(position, 0, static_cast<int>(rows.size()) - 1);
    selectRow(rows[position]);
    scrollToRow(rows[position]);
}

void PreviewTableView::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        moveSelection(-1);
        return;
    case Qt::Key_Down:
        moveSelection(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activateSelected();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (selected_ && dataSource_)
            dataSource_->deleteKeyPressed(*selected_);
        // Taken even without a selection, so the key does not travel on to the parent.
        return;
    case Qt::Key_D:
        if (control && selected_) {
            // The result is ignored: with a row selected the key is used up even if the row does
            // not offer the action.
            performAction(*selected_, duplicateTitle);
            return;
        }
        break;
    case Qt::Key_T:
        if (control && selected_) {
            performAction(*selected_, templatizeTitle);
            return;
        }
        break;
    case Qt::Key_F10:
        if (!(event->modifiers() & Qt::ShiftModifier))
            break;
        [[fallthrough]];
    case Qt::Key_Menu:
        if (selected_) {
            // The keyboard has no pointer position, so the menu opens at the middle of the row's
            // cell; a selected row out of view gets no menu.
            if (SignatureTableViewCell* cell = cellForRow(*selected_))
                showActionsMenu(*selected_, cell->mapToGlobal(cell->rect().center()));
        }
        return;
    default:
        break;
    }
    // Keys not taken above, such as Page Up and Page Down, keep the scroll area's own handling.
    QAbstractScrollArea::keyPressEvent(event);
}

// Tab goes from the list to the selected row's buttons, not into the rows.
bool PreviewTableView::focusNextPrevChild(bool next)
{
    if (next && hasFocus() && selected_) {
        if (SignatureTableViewCell* cell = cellForRow(*selected_); cell && cell->focusFirstButton())
            return true;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// Shift+Tab from a row's first button comes back to the list; Tab from its
// last goes on to what follows the list.
void PreviewTableView::focusAroundRowButtons(bool forward)
{
    setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Calls the base class directly, since this class's override would see the list focused with a
    // row selected and send the focus back to the row's first button.
    if (forward)
        QAbstractScrollArea::focusNextPrevChild(true);
}

void PreviewTableView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    QAbstractScrollArea::mousePressEvent(event);
}

void PreviewTableView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll range depends on the viewport's height and the cells' width on its width, so both
    // are worked out again.
    computeLayout();
    layOutCells();
}

void PreviewTableView::scrollContentsBy(int, int)
{
    // Replaces the base class's handling: the cells are placed anew from the scroll value instead
    // of being shifted by the distance, which also brings in rows that were out of view.
    layOutCells();
    viewport()->update();
}

void PreviewTableView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (dataSource_) {
        QFont font = painter.font();
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        painter.setFont(font);
        painter.setPen(Palette::placeholderGray());
        for (int section = 0; section < static_cast<int>(sections_.size()); ++section) {
            const int top = sections_[section].top - verticalScrollBar()->value();
            const QRect header(sideMargin + 6, top, viewport()->width() - 2 * sideMargin, headerHeight);
            // The text sits on the bottom of the 44 high header, raised by 8 to leave a gap above
            // the first row.
            painter.drawText(header.adjusted(0, 0, 0, -8), Qt::AlignLeft | Qt::AlignBottom,
                             dataSource_->titleForHeader(section));
        }
    }
    if (dropHighlighted_) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Palette::accentBlue(), 2, Qt::DashLine));
        painter.setBrush(QColor(19, 56, 229, 18));
        painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(4, 4, -4, -4), 12, 12);
    }
    emit painted();
}

bool PreviewTableView::acceptsDrop(const QMimeData* data)
{
    if (!data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    // One local file is enough to accept the whole drop. filesDropped then passes on the complete
    // list, so a receiver can also get URLs that are not local files.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void PreviewTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrop(event->mimeData()))
        return;
    event->acceptProposedAction();
    // Stays set until the drag leaves or drops; both handlers clear it and repaint.
    dropHighlighted_ = true;
    viewport()->update();
}

void PreviewTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
}

void PreviewTableView::dragLeaveEvent(QDragLeaveEvent*)
{
    dropHighlighted_ = false;
    viewport()->update();
}

void PreviewTableView::dropEvent(QDropEvent* event)
{
    // Cleared before the data is checked, so the frame goes away even when the drop is turned
    // down.
    dropHighlighted_ = false;
    viewport()->update();
    if (!acceptsDrop(event->mimeData()))
        return;
    event->acceptProposedAction();
    emit filesDropped(event->mimeData()->urls());
}

}  // namespace inkvane
