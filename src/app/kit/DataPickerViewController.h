#pragma once

#include "app/kit/IndexPath.h"
#include "app/kit/ItemSelection.h"
#include "app/kit/ViewController.h"

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace inkvane {

class StyledButton;
class StyledView;

// A list to choose from: one item, several, or none (read only), with a
// search that ignores case and accents and an optional select-all row. The
// opener fills the fields, presents it, and hears of the selection after
// each change and on Done; Cancel only closes.
class DataPickerViewController : public ViewController {
    Q_OBJECT
public:
    enum class SelectionStyle { Single, Multiple, None };
    struct SelectAllConfig {
        QString selectAllOption;
        QString selectNoneOption;
    };
    using SelectionCallback = std::function<void(const std::vector<ItemSelection>& selected)>;

    // Lists of this many items or fewer are short enough to need no search.
    static constexpr std::size_t itemsWithoutSearch = 7;

    explicit DataPickerViewController(QWidget* parent = nullptr);

    std::vector<ItemSelection> dataSource;
    std::vector<ItemSelection> filteredResults;
    SelectionCallback didFinishSelectingItems = [](const std::vector<ItemSelection>&) {};
    SelectionCallback didSelectItems;
    QString primaryTitle;
    std::optional<QString> subtitle;
    QString searchPlaceholderText = QStringLiteral("Search");
    SelectionStyle selectionStyle = SelectionStyle::Single;
    std::optional<SelectAllConfig> selectAllConfig;
    bool hideSearch = false;
    std::vector<ItemSelection> selectedItems;

    StyledView* vPrimaryContent = nullptr;
    QPushButton* bCancel = nullptr;
    QLabel* lTitle = nullptr;
    QLabel* lSubtitle = nullptr;
    QLineEdit* searchBar = nullptr;
    QListWidget* tableView = nullptr;
    StyledButton* bDone = nullptr;

    int numberOfSections() const { return selectAllConfig ? 2 : 1; }
    void didSelectRow(const IndexPath& index);
    // Done hands the selection over and closes; Cancel only closes.
    void actionButtonTapped(QObject* sender);
    void searchTextChanged();

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void buildView();
    void filterResults();
    void reloadData();
    void addRow(const QString& title, bool checked, const IndexPath& index);
    void toggleAll();
    void selectItem(const ItemSelection& item);
    bool isSelected(const ItemSelection& item) const;
    bool allSelected() const { return selectedItems.size() == dataSource.size(); }
    int itemsSection() const { return selectAllConfig ? 1 : 0; }
};

}  // namespace inkvane
