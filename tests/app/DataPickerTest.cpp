/*
 * Exercises the item picker through real clicks, key presses and search text, and checks its
 * filtering, selection and hand-over. A test calls open() to configure a picker, may adjust it
 * further, and then calls show() to present it over the fixture's own screen. Selection is
 * observed in three places that have to agree: the picker's selected items, the check marks in the
 * list and the callbacks it makes.
 */
#include "app/kit/DataPickerViewController.h"
#include "app/kit/StyledButton.h"
#include "platform/testing/TestPlatform.h"
#include "tests/app/AppTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace inkvane;
using namespace inkvane::testing;

namespace {

// Derives each id from its title, so "Oak" becomes the id "id-Oak" and items with different titles
// never share one.
std::vector<ItemSelection> items(const QStringList& titles)
{
    std::vector<ItemSelection> made;
    for (const QString& title : titles)
        made.push_back({title, std::nullopt, QStringLiteral("id-") + title});
    return made;
}

QStringList titlesOf(const std::vector<ItemSelection>& list)
{
    QStringList titles;
    for (const ItemSelection& item : list)
        titles << item.title;
    return titles;
}

// A picker presented over a screen of its own, as an opener would.
class DataPickerTest : public ::testing::Test {
protected:
    // Only configures the picker. Nothing is presented yet, so a test can still set things that
    // matter at presentation, such as `hideSearch` or the "select all" row.
    DataPickerViewController* open(const QStringList& titles, DataPickerViewController::SelectionStyle style)
    {
        presenter.show();
        picker = new DataPickerViewController;
        picker->dataSource = items(titles);
        picker->primaryTitle = QStringLiteral("Countries");
        picker->selectionStyle = style;
        picker->didSelectItems = [this](const auto& selected) { reports << titlesOf(selected).join(QLatin1Char(',')); };
        return picker;
    }
    void show()
    {
        bool shown = false;
        // Returns once the presentation has completed, because clicks need rows that are visible
        // and laid out.
        presenter.present(picker, true, [&shown] { shown = true; });
        ASSERT_TRUE(waitUntil([&] { return shown; }));
    }
    // Counts rows of the list widget, not items: with a "select all" row at 0, the first item is
    // row 1.
    void clickRow(int listRow)
    {
        QListWidgetItem* item = picker->tableView->item(listRow);
        ASSERT_TRUE(item);
        const QRect place = picker->tableView->visualItemRect(item);
        // The click goes to the viewport, which is the widget that receives an item view's mouse
        // events and whose coordinates visualItemRect() uses.
        QTest::mouseClick(picker->tableView->viewport(), Qt::LeftButton, {}, place.center());
    }
    // Reads the check marks from the widget itself, so they can be compared with the picker's own
    // selection.
    QStringList checkedRows() const
    {
        QStringList checked;
        for (int row = 0; row < picker->tableView->count(); ++row) {
            if (picker->tableView->item(row)->checkState() == Qt::Checked)
                checked << picker->tableView->item(row)->text();
        }
        return checked;
    }

    TestPlatform platform;
    ViewController presenter;
    DataPickerViewController* picker = nullptr;
    // One entry per selection callback, holding the titles selected at that moment joined by
    // commas.
    QStringList reports;
};

}  // namespace

TEST_F(DataPickerTest, SearchShowsFromEightItemsUnlessHiddenAndIgnoresCaseAndAccents)
{
    struct Case {
        int items;
        bool hideSearch;
        bool searchShown;
    };
    // Seven and eight items sit on either side of the limit; the third case shows that hiding wins
    // even when there are enough items.
    for (const Case& c : {Case{7, false, false}, Case{8, false, true}, Case{8, true, false}}) {
        QStringList titles;
        for (int i = 0; i < c.items; ++i)
            titles << QStringLiteral("Item %1").arg(i);
        open(titles, DataPickerViewController::SelectionStyle::Single)->hideSearch = c.hideSearch;
        show();
        EXPECT_EQ(picker->searchBar->isVisible(), c.searchShown) << c.items << " items, hideSearch " << c.hideSearch;
        picker->dismiss(false);
        // The same presenter is used for the next picker, so the previous one has to be gone
        // first.
        waitUntil([&] { return presenter.presentedViewController() == nullptr; });
    }

    open({"Café Noir", "Zoë", "Ångström", "Crème brûlée", "Bread", "Cafeteria", "Zone", "Mango"},
         DataPickerViewController::SelectionStyle::Single);
    show();
    // Matches are found inside titles and keep the source order: "cafe" finds "Café Noir" and
    // "Cafeteria", while "ZOE" finds "Zoë" but not "Zone". Clearing the text brings all eight
    // back.
    const std::vector<std::pair<QString, QStringList>> searches{
        {"cafe", {"Café Noir", "Cafeteria"}},
        {"ZOE", {"Zoë"}},
        {"angstr", {"Ångström"}},
        {"BRULEE", {"Crème brûlée"}},
        {"xyz", {}},
        {"", {"Café Noir", "Zoë", "Ångström", "Crème brûlée", "Bread", "Cafeteria", "Zone", "Mango"}},
    };
    for (const auto& [text, expected] : searches) {
        picker->searchBar->setText(text);
        EXPECT_EQ(titlesOf(picker->filteredResults), expected) << text.toStdString();
        EXPECT_EQ(picker->tableView->count(), expected.size());
    }
}

// Changes the style of one open picker from single to multiple to none, carrying the selection
// along, so each part starts from what the previous one left.
TEST_F(DataPickerTest, SingleMultipleAndNoSelectionFollowTheClicks)
{
    open({"Austria", "Belgium", "Chile"}, DataPickerViewController::SelectionStyle::Single);
    show();
    clickRow(0);
    clickRow(2);
    EXPECT_EQ(titlesOf(picker->selectedItems), QStringList{"Chile"});
    EXPECT_EQ(checkedRows(), QStringList{"Chile"});
    EXPECT_EQ(reports, (QStringList{"Austria", "Chile"}));

    picker->selectionStyle = DataPickerViewController::SelectionStyle::Multiple;
    // Austria is put in twice, giving Chile, Austria, Austria. Clicking Belgium appends it, and
    // clicking Austria then takes out both copies, leaving Chile and Belgium.
    picker->selectedItems.push_back(picker->dataSource[0]);
    picker->selectedItems.push_back(picker->dataSource[0]);
    clickRow(1);
    clickRow(0);
    EXPECT_EQ(titlesOf(picker->selectedItems), (QStringList{"Chile", "Belgium"}))
        << "choosing a selected item again removes every entry of it";

    picker->selectionStyle = DataPickerViewController::SelectionStyle::None;
    reports.clear();
    clickRow(2);
    // The space key is the keyboard's way to toggle a row, so it must be ignored just as the click
    // is.
    QTest::keyClick(picker->tableView, Qt::Key_Space);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(titlesOf(picker->selectedItems), (QStringList{"Chile", "Belgium"}));
}

TEST_F(DataPickerTest, SelectAllTakesEveryItemEvenHiddenOnesAndSelectNoneClears)
{
    open({"Oak", "Olive", "Pine", "Palm", "Elm", "Ash", "Fir", "Yew", "Beech"},
         DataPickerViewController::SelectionStyle::Multiple);
    picker->selectAllConfig = DataPickerViewController::SelectAllConfig{"Select All", "Select None"};
    show();
    EXPECT_EQ(picker->numberOfSections(), 2);
    EXPECT_EQ(picker->tableView->item(0)->text(), "Select All");
    // Row 1 is Oak, because "Select All" takes row 0. With one item already selected, selecting
    // all must not add it twice.
    clickRow(1);
    picker->searchBar->setText("o");
    ASSERT_EQ(titlesOf(picker->filteredResults), (QStringList{"Oak", "Olive"}));
    // Only Oak and Olive are listed now, yet all nine items end up selected.
    clickRow(0);
    EXPECT_EQ(picker->selectedItems.size(), picker->dataSource.size());
    EXPECT_EQ(picker->tableView->item(0)->text(), "Select None");
    EXPECT_EQ(picker->tableView->item(0)->checkState(), Qt::Checked);
    clickRow(0);
    EXPECT_TRUE(picker->selectedItems.empty());
    EXPECT_EQ(picker->tableView->item(0)->text(), "Select All");
    // Three clicks, three callbacks: Oak, then all, then none. Typing in the search field reports
    // nothing.
    EXPECT_EQ(reports.size(), 3);
}

TEST_F(DataPickerTest, DoneHandsTheSelectionOverAndCancelHandsNothing)
{
    for (const bool done : {true, false}) {
        // Stays empty unless the callback runs, which tells "never called" from "called with
        // nothing selected".
        std::optional<QStringList> finished;
        open({"Red", "Green"}, DataPickerViewController::SelectionStyle::Single);
        picker->didFinishSelectingItems = [&finished](const auto& selected) { finished = titlesOf(selected); };
        picker->subtitle = QStringLiteral("Pick one");
        show();
        EXPECT_EQ(picker->lSubtitle->text(), "Pick one");
        clickRow(1);
        QTest::mouseClick(done ? static_cast<QPushButton*>(picker->bDone) : picker->bCancel, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return presenter.presentedViewController() == nullptr; }));
        // Green was chosen in both rounds, so the missing value after Cancel comes from cancelling
        // and not from an empty selection.
        EXPECT_EQ(finished, done ? std::optional(QStringList{"Green"}) : std::nullopt);
    }
}
