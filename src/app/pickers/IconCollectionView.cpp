/*
 * Lays out sections of square cells in a scrolling grid, asking a data source for their contents.
 * reloadData() pulls counts, titles and cells section by section, then layOut() alone decides
 * position and visibility. Headers, labels and cells are created on demand and kept for reuse, so
 * shown and shownItems, not the number of widgets, say what is on screen. A resize only repeats
 * the layout, without asking the data source again.
 */
#include "app/pickers/IconCollectionView.h"

#include "app/kit/Palette.h"
#include "app/pickers/CollectionViewBasicHeader.h"
#include "app/pickers/IconCollectionDataSource.h"
#include "app/pickers/IconHelperCollectionViewCell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace inkvane {
namespace {

// The distance from one cell's edge to the same edge of the next, across and down.
constexpr int pitch = IconHelperCollectionViewCell::side + IconCollectionView::spacing;
constexpr int emptyLabelHeight = 44;

}  // namespace

IconCollectionView::IconCollectionView(QWidget* parent)
    : QScrollArea(parent)
    , content_(new QWidget)
{
    setObjectName(QStringLiteral("collectionView"));
    setWidget(content_);
    // layOut() sizes content_ itself; a resizable widget would be sized by the scroll area
    // instead.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    content_->setObjectName(QStringLiteral("collectionViewContent"));
    content_->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

// Only stores the pointer; nothing appears until reloadData(). The data source must stay alive for
// as long as reloads can happen.
void IconCollectionView::setDataSource(IconCollectionDataSource* dataSource)
{
    dataSource_ = dataSource;
}

// Creates every section up to and including the one asked for, so asking for 2 on an empty view
// makes 0, 1 and 2.
IconCollectionView::Section& IconCollectionView::sectionAt(int section)
{
    while (static_cast<int>(sections_.size()) <= section) {
        Section added;
        added.header = new CollectionViewBasicHeader(content_);
        added.emptyLabel = new QLabel(content_);
        added.emptyLabel->setObjectName(QStringLiteral("emptyGridLabel"));
        added.emptyLabel->setAlignment(Qt::AlignCenter);
        added.emptyLabel->setWordWrap(true);
        added.emptyLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::placeholderGray().name()));
        sections_.push_back(added);
    }
    return sections_[section];
}

void IconCollectionView::reloadData()
{
    const int count = dataSource_ ? dataSource_->numberOfSections() : 0;
    for (int section = 0; section < count; ++section)
        reloadSection(section);
    // Sections the data source no longer has keep their widgets but are marked unused, and
    // layOut() then hides them. Without a data source this applies to all of them.
    for (int section = count; section < static_cast<int>(sections_.size()); ++section) {
        sections_[section].shown = false;
        sections_[section].shownItems = 0;
    }
    layOut();
}

// Needs a data source; in reloadData() a count above zero guarantees one. New cells stay unplaced
// and hidden until layOut() runs.
void IconCollectionView::reloadSection(int index)
{
    Section& section = sectionAt(index);
    section.shown = dataSource_->showsSection(index);
    // A hidden section counts as having no items, so layOut() hides its cells and cellForItem()
    // finds none.
    section.shownItems = section.shown ? dataSource_->numberOfItems(index) : 0;
    section.header->titleLabel()->setText(section.shown ? dataSource_->titleForHeader(index) : QString());
    section.emptyLabel->setText(dataSource_->textWhenEmpty(index));
    for (int item = 0; item < section.shownItems; ++item) {
        IconHelperCollectionViewCell* cell = takeCell(section, item);
        // Set before configureCell(), which learns from it what to show. The row comes first, then
        // the section.
        cell->indexPath = IndexPath{item, index};
        dataSource_->configureCell(*cell);
    }
}

// Cells are reused by position. Since reloadSection() counts up from 0, at most one cell is
// missing at a time. The signal is connected on creation only, so a reused cell does not report a
// tap twice.
IconHelperCollectionViewCell* IconCollectionView::takeCell(Section& section, int item)
{
    if (item < static_cast<int>(section.cells.size()))
        return section.cells[item];
    auto* cell = new IconHelperCollectionViewCell(content_);
    connect(cell, &IconHelperCollectionViewCell::tapped, this, &IconCollectionView::itemSelected);
    section.cells.push_back(cell);
    return cell;
}

int IconCollectionView::columns() const
{
    // The last column needs no spacing after it, so one spacing is added back before dividing.
    // With a margin of 10, spacing of 10 and pitch of 50, say, a width of 200 gives 190 / 50 = 3
    // columns. A very narrow view still gets one, which also keeps layOut() from dividing by zero.
    return std::max(1, (viewport()->width() - 2 * margin + spacing) / pitch);
}

void IconCollectionView::layOut()
{
    const int width = viewport()->width();
    const int perRow = columns();
    int y = 0;
    for (Section& section : sections_) {
        const int headerSize = section.shown ? headerHeight : 0;
        section.header->setGeometry(0, y, width, headerSize);
        section.header->setVisible(section.shown);
        y += headerSize;
        const bool empty = section.shown && section.shownItems == 0;
        section.emptyLabel->setVisible(empty);
        if (empty) {
            section.emptyLabel->setGeometry(margin, y, width - 2 * margin, emptyLabelHeight);
            y += emptyLabelHeight;
        }
        // Runs over every cell ever made for the section, so that those left from a longer list
        // are hidden.
        for (int item = 0; item < static_cast<int>(section.cells.size()); ++item) {
            IconHelperCollectionViewCell* cell = section.cells[item];
            const bool inUse = item < section.shownItems;
            if (inUse)
                cell->move(margin + (item % perRow) * pitch, y + (item / perRow) * pitch);
            cell->setVisible(inUse);
        }
        // Rounds up to whole rows: 7 items at 3 per row take (7 + 2) / 3 = 3 rows, and no items
        // take none.
        y += (section.shownItems + perRow - 1) / perRow * pitch;
    }
    content_->resize(width, y + margin);
}

IconHelperCollectionViewCell* IconCollectionView::cellForItem(const IndexPath& index) const
{
    if (index.section < 0 || index.section >= static_cast<int>(sections_.size()))
        return nullptr;
    const Section& section = sections_[index.section];
    // Checked against shownItems, because cells beyond it may exist but are hidden leftovers.
    if (index.row < 0 || index.row >= section.shownItems)
        return nullptr;
    return section.cells[index.row];
}

CollectionViewBasicHeader* IconCollectionView::header(int section) const
{
    return section >= 0 && section < static_cast<int>(sections_.size()) ? sections_[section].header : nullptr;
}

// Also runs when a scroll bar appears or goes, as that changes the viewport's width and perhaps
// the number of columns.
void IconCollectionView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layOut();
}

void IconCollectionView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        moveFocus(-1);
        return;
    case Qt::Key_Right:
        moveFocus(1);
        return;
    case Qt::Key_Up:
        moveFocus(-columns());
        return;
    case Qt::Key_Down:
        moveFocus(columns());
        return;
    default:
        QScrollArea::keyPressEvent(event);
    }
}

// Moves the focus by `step` items within the focused cell's section,
// stopping at its first and last item.
void IconCollectionView::moveFocus(int step)
{
    auto* focused = qobject_cast<IconHelperCollectionViewCell*>(QApplication::focusWidget());
    // The focus may be on another widget or in another grid, whose indexPath means nothing here.
    if (!focused || focused->parentWidget() != content_)
        return;
    const IndexPath from = focused->indexPath;
    const int last = sections_[from.section].shownItems - 1;
    // With 7 items in rows of 3, Down from item 5 asks for 8 and lands on 6, the last.
    IconHelperCollectionViewCell* target =
        cellForItem(IndexPath{std::clamp(from.row + step, 0, last), from.section});
    if (!target)
        return;
    target->setFocus(Qt::TabFocusReason);
    ensureWidgetVisible(target, margin, margin);
}

}  // namespace inkvane
