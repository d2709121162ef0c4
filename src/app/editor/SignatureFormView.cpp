/*
 * Lays out the header row, the section header and the entry rows in one scrolling column and keeps
 * them in step with the data source. reloadData drives it: matchRows pairs entries with existing
 * cells, placeRows corrects the layout, and then each cell is filled. The rows_ list is the shared
 * record of which cell stands at which index, and deletes and lookups go through it. The editing
 * state is kept here as well, so cells made later can be given it.
 */
#include "app/editor/SignatureFormView.h"

#include "app/editor/Section1HeaderTableViewCell.h"
#include "app/editor/SignatureEntryTableViewCell.h"
#include "app/editor/SignatureFormDataSource.h"
#include "app/editor/SignatureHeaderTableViewCell.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

namespace inkvane {

SignatureFormView::SignatureFormView(QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("tableView"));
    setAccessibleName(tr("Signature form"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("formContent"));
    headerCell_ = new SignatureHeaderTableViewCell(content);
    sectionHeader_ = new Section1HeaderTableViewCell(content);
    emptyLabel_ = new QLabel(tr("No entries yet. Use Add Entry to add text, links, phone numbers or icons."), content);
    emptyLabel_->setObjectName(QStringLiteral("emptyEntriesLabel"));
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setWordWrap(true);
    entriesLayout_ = new QVBoxLayout;
    entriesLayout_->setSpacing(8);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(headerCell_);
    layout->addSpacing(6);
    layout->addWidget(sectionHeader_);
    layout->addWidget(emptyLabel_);
    layout->addLayout(entriesLayout_);
    layout->addStretch(1);
    // The content goes in last because QScrollArea expects the widget's layout to be in place
    // before setWidget.
    setWidget(content);
}

// As wide as the widest row needs, with room for the vertical scroll bar.
QSize SignatureFormView::minimumSizeHint() const
{
    // With rows needing 500 and a bar of 16 the result is 516, as a frameless area adds no frame
    // width; with rows needing 400 it stays at 480.
    const int rows = widget() ? widget()->minimumSizeHint().width() : 0;
    const int bar = verticalScrollBar()->sizeHint().width();
    return QSize(std::max(minimumFormWidth, rows + bar + 2 * frameWidth()), QScrollArea::minimumSizeHint().height());
}

void SignatureFormView::reloadData()
{
    if (!dataSource)
        return;
    dataSource->configureHeaderCell(*headerCell_);
    dataSource->configureSectionHeader(*sectionHeader_);
    std::vector<Row> rows = matchRows();
    placeRows(rows);
    // The new list has to be stored before the loop, since numberOfEntryRows counts rows_.
    rows_ = std::move(rows);
    for (int row = 0; row < numberOfEntryRows(); ++row) {
        // Cells made during this reload have not been told the editing state yet.
        rows_[row].cell->setEditing(editing_);
        dataSource->configureEntryCell(*rows_[row].cell, row);
    }
    emptyLabel_->setVisible(rows_.empty());
}

// The rows for the data source's entries, reusing the row each entry had;
// rows of entries that are gone are deleted.
std::vector<SignatureFormView::Row> SignatureFormView::matchRows()
{
    // Each identifier keeps a list of cells, so entries that share one still get a cell each,
    // handed out in their old order.
    std::unordered_map<std::string, std::vector<SignatureEntryTableViewCell*>> unused;
    for (const Row& row : rows_)
        unused[row.identifier].push_back(row.cell);
    std::vector<Row> rows;
    const int count = dataSource->numberOfEntryRows();
    rows.reserve(count);
    for (int index = 0; index < count; ++index) {
        std::string identifier = dataSource->entryIdentifier(index);
        auto found = unused.find(identifier);
        SignatureEntryTableViewCell* cell = nullptr;
        if (found != unused.end() && !found->second.empty()) {
            cell = found->second.front();
            found->second.erase(found->second.begin());
        } else {
            cell = makeEntryCell();
        }
        rows.push_back(Row{std::move(identifier), cell});
    }
    for (auto& [identifier, cells] : unused) {
        for (SignatureEntryTableViewCell* cell : cells) {
            // Leaving the layout does not remove the cell from its parent, so it is hidden until
            // it is deleted. Deletion waits for the event loop because a signal from this very
            // cell may still be running.
            entriesLayout_->removeWidget(cell);
            cell->hide();
            cell->deleteLater();
        }
    }
    return rows;
}

SignatureEntryTableViewCell* SignatureFormView::makeEntryCell()
{
    auto* cell = new SignatureEntryTableViewCell(widget());
    // The index is looked up when the signal arrives, since earlier inserts and deletes may have
    // moved the cell. A cell no longer in rows_ gives -1 and deletes nothing.
    connect(cell, &SignatureEntryTableViewCell::deleteRequested, this, [this, cell] {
        const int row = rowOf(cell);
        if (row >= 0 && dataSource)
            dataSource->commitDelete(row);
    });
    return cell;
}

// Puts the rows in order in the layout, touching it only when the order
// changed.
void SignatureFormView::placeRows(const std::vector<Row>& rows)
{
    // matchRows has already taken dropped cells out. Deleting B from A, B, C therefore leaves A, C
    // in order and nothing moves, while adding D makes the counts differ and all rows are laid out
    // again.
    bool inOrder = entriesLayout_->count() == static_cast<int>(rows.size());
    for (int index = 0; inOrder && index < entriesLayout_->count(); ++index)
        inOrder = entriesLayout_->itemAt(index)->widget() == rows[index].cell;
    if (inOrder)
        return;
    for (const Row& row : rows)
        entriesLayout_->removeWidget(row.cell);
    for (const Row& row : rows) {
        entriesLayout_->addWidget(row.cell);
        // A widget created under a parent that is already visible starts hidden.
        row.cell->show();
    }
}

SignatureEntryTableViewCell* SignatureFormView::entryCell(int row) const
{
    if (row < 0 || row >= numberOfEntryRows())
        return nullptr;
    return rows_[row].cell;
}

int SignatureFormView::rowOf(const SignatureEntryTableViewCell* cell) const
{
    for (int row = 0; row < numberOfEntryRows(); ++row) {
        if (rows_[row].cell == cell)
            return row;
    }
    return -1;
}

void SignatureFormView::setEditing(bool editing)
{
    if (editing_ == editing)
        return;
    editing_ = editing;
    for (const Row& row : rows_)
        row.cell->setEditing(editing);
    sectionHeader_->showEditing(editing);
}

}  // namespace inkvane
