#pragma once

#include "app/kit/IndexPath.h"

#include <QScrollArea>

#include <vector>

class QLabel;

namespace inkvane {

class CollectionViewBasicHeader;
class IconCollectionDataSource;
class IconHelperCollectionViewCell;

// The icon library's grid: sections one below the other, each a header
// and its images in rows that fill the width. Cells are kept and reused
// from one reload to the next. Arrow keys move between the images.
class IconCollectionView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int headerHeight = 50;
    static constexpr int spacing = 8;
    static constexpr int margin = 8;

    explicit IconCollectionView(QWidget* parent = nullptr);

    void setDataSource(IconCollectionDataSource* dataSource);
    void reloadData();

    // The cell showing the item, while the item is in the grid.
    IconHelperCollectionViewCell* cellForItem(const IndexPath& index) const;
    CollectionViewBasicHeader* header(int section) const;

signals:
    void itemSelected(const IndexPath& index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Section {
        CollectionViewBasicHeader* header = nullptr;
        QLabel* emptyLabel = nullptr;
        std::vector<IconHelperCollectionViewCell*> cells;
        int shownItems = 0;
        bool shown = false;
    };

    Section& sectionAt(int section);
    void reloadSection(int section);
    IconHelperCollectionViewCell* takeCell(Section& section, int item);
    void layOut();
    int columns() const;
    void moveFocus(int step);

    IconCollectionDataSource* dataSource_ = nullptr;
    QWidget* content_;
    std::vector<Section> sections_;
};

}  // namespace inkvane
