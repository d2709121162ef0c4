/*
 * Shows a check list with a search field and keeps the choice in `selectedItems`. viewWillAppear()
 * copies the public fields into the widgets; from then on a search change runs filterResults() and
 * reloadData(), which rebuilds the rows from `filteredResults` and `selectedItems`. A chosen row
 * comes back through didSelectRow(), which changes the selection, reports it and rebuilds.
 * Filtering has to precede rebuilding, because the row numbers stored in the list items are
 * indexes into `filteredResults`.
 */
#include "app/kit/DataPickerViewController.h"

#include "app/kit/ListRowActivation.h"
#include "app/kit/LocalizedTextSearch.h"
#include "app/kit/Palette.h"
#include "app/kit/StyledButton.h"
#include "app/kit/StyledView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace inkvane {

namespace {

// List items carry their section and row under these roles, because the position in the flat list
// is shifted by one when a select-all row comes first.
constexpr int sectionRole = Qt::UserRole;
constexpr int rowRole = Qt::UserRole + 1;

}  // namespace

DataPickerViewController::DataPickerViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("DataPickerViewController"));
    buildView();
}

void DataPickerViewController::buildView()
{
    vPrimaryContent = new StyledView(this);
    vPrimaryContent->setObjectName(QStringLiteral("vPrimaryContent"));
    bCancel = new QPushButton(tr("Cancel"), vPrimaryContent);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bDone = new StyledButton(tr("Done"), vPrimaryContent);
    bDone->setObjectName(QStringLiteral("bDone"));
    bDone->setDefault(true);
    lTitle = new QLabel(vPrimaryContent);
    lTitle->setObjectName(QStringLiteral("lTitle"));
    lTitle->setAlignment(Qt::AlignCenter);
    lTitle->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600; color: %1;").arg(Palette::navy().name()));
    lSubtitle = new QLabel(vPrimaryContent);
    lSubtitle->setObjectName(QStringLiteral("lSubtitle"));
    lSubtitle->setAlignment(Qt::AlignCenter);
    lSubtitle->setWordWrap(true);
    lSubtitle->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::textGray().name()));
    searchBar = new QLineEdit(vPrimaryContent);
    searchBar->setObjectName(QStringLiteral("searchBar"));
    searchBar->setClearButtonEnabled(true);
    tableView = new QListWidget(vPrimaryContent);
    tableView->setObjectName(QStringLiteral("tableView"));
    // The check marks show the choice, so the list's own selection is off. The current row still
    // works and serves the keyboard.
    tableView->setSelectionMode(QAbstractItemView::NoSelection);

    auto* header = new QHBoxLayout;
    header->addWidget(bCancel);
    header->addWidget(lTitle, 1);
    header->addWidget(bDone);
    auto* layout = new QVBoxLayout(vPrimaryContent);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(header);
    layout->addWidget(lSubtitle);
    layout->addWidget(searchBar);
    layout->addWidget(tableView, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->addWidget(vPrimaryContent);

    connect(bDone, &QPushButton::clicked, this, [this] { actionButtonTapped(bDone); });
    connect(bCancel, &QPushButton::clicked, this, [this] { actionButtonTapped(bCancel); });
    connect(searchBar, &QLineEdit::textChanged, this, &DataPickerViewController::searchTextChanged);
    connect(searchBar, &QLineEdit::returnPressed, this, &DataPickerViewController::dismissKeyboard);
    // Both numbers are copied out of the item before the call, since didSelectRow() can rebuild
    // the list and delete the item.
    ListRowActivation::install(tableView, [this](QListWidgetItem* item) {
        didSelectRow({item->data(rowRole).toInt(), item->data(sectionRole).toInt()});
    });
}

void DataPickerViewController::viewDidLoad()
{
    setMinimumSize(360, 420);
    searchBar->setVisible(!hideSearch);
    tableView->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid %1; border-radius: 16px; padding: 6px; }")
                                 .arg(Palette::borderGray().name()));
}

void DataPickerViewController::viewWillAppear()
{
    // With 7 items the search field is hidden; with 8 it keeps the visibility taken from
    // `hideSearch`.
    if (dataSource.size() <= itemsWithoutSearch)
        searchBar->hide();
    lTitle->setText(primaryTitle);
    setNavigationTitle(primaryTitle);
    searchBar->setPlaceholderText(searchPlaceholderText);
    lSubtitle->setText(subtitle.value_or(QString()));
    lSubtitle->setVisible(subtitle.has_value());
    filterResults();
    reloadData();
}

void DataPickerViewController::searchTextChanged()
{
    filterResults();
    reloadData();
}

void DataPickerViewController::filterResults()
{
    LocalizedTextSearch search(searchBar->text());
    filteredResults.clear();
    // Filtering starts from the full `dataSource` each time, so shortening the search text brings
    // rows back, in their original order.
    std::copy_if(dataSource.begin(), dataSource.end(), std::back_inserter(filteredResults),
                 [&](const ItemSelection& item) { return search.isFoundIn(item.title); });
}

void DataPickerViewController::reloadData()
{
    // Clearing the list loses the current row, so its number is remembered to let a keyboard user
    // carry on from the same place. If a narrower search leaves fewer rows than that, no current
    // row is set.
    const int currentRow = tableView->currentRow();
    tableView->clear();
    if (selectAllConfig) {
        const bool all = allSelected();
        addRow(all ? selectAllConfig->selectNoneOption : selectAllConfig->selectAllOption, all, {0, 0});
    }
    // With a select-all row, the third item found is {2, 1} at list position 3; without one it is
    // {2, 0} at position 2.
    for (std::size_t row = 0; row < filteredResults.size(); ++row)
        addRow(filteredResults[row].title, isSelected(filteredResults[row]), {int(row), itemsSection()});
    if (currentRow >= 0 && currentRow < tableView->count())
        tableView->setCurrentRow(currentRow);
}

void DataPickerViewController::addRow(const QString& title, bool checked, const IndexPath& index)
{
    auto* item = new QListWidgetItem(title, tableView);
    item->setData(sectionRole, index.section);
    item->setData(rowRole, index.row);
    // Qt::ItemIsUserCheckable is left out, so a click on the box does not flip it by itself. The
    // mark changes only when the rows are rebuilt from `selectedItems`.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setSizeHint(QSize(0, 36));
    if (index.section != itemsSection()) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
}

bool DataPickerViewController::isSelected(const ItemSelection& item) const
{
    return std::find(selectedItems.begin(), selectedItems.end(), item) != selectedItems.end();
}

void DataPickerViewController::didSelectRow(const IndexPath& index)
{
    if (selectionStyle == SelectionStyle::None)
        return;
    if (index.section != itemsSection()) {
        toggleAll();
        return;
    }
    if (index.row < 0 || std::size_t(index.row) >= filteredResults.size())
        return;
    selectItem(filteredResults[std::size_t(index.row)]);
    // The callback runs before the rebuild, so a change it makes to `selectedItems` shows in the
    // new rows.
    if (didSelectItems)
        didSelectItems(selectedItems);
    reloadData();
}

void DataPickerViewController::toggleAll()
{
    // This covers the whole `dataSource`, not just the rows a search has left: with 10 items and 3
    // found, all 10 are selected. allSelected() compares only the two sizes, so it relies on
    // `selectedItems` holding no duplicates and nothing from outside `dataSource`.
    if (allSelected())
        selectedItems.clear();
    else
        selectedItems = dataSource;
    reloadData();
    if (didSelectItems)
        didSelectItems(selectedItems);
}

void DataPickerViewController::selectItem(const ItemSelection& item)
{
    // In single style the pick replaces the selection, and picking the same item again keeps it.
    // Otherwise a second pick removes it, matched by identifier.
    if (selectionStyle == SelectionStyle::Single) {
        selectedItems = {item};
        return;
    }
    if (isSelected(item))
        std::erase(selectedItems, item);
    else
        selectedItems.push_back(item);
}

void DataPickerViewController::actionButtonTapped(QObject* sender)
{
    // `didFinishSelectingItems` starts as a function that does nothing and is called untested, so
    // an opener must not set it to an empty one. The selection is handed over before the screen is
    // dismissed.
    if (sender == bDone)
        didFinishSelectingItems(selectedItems);
    dismiss(true);
}

}  // namespace inkvane
