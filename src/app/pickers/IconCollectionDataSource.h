#pragma once

#include <QString>

namespace inkvane {

class IconHelperCollectionViewCell;

// What an IconCollectionView asks its owner.
class IconCollectionDataSource {
public:
    virtual ~IconCollectionDataSource() = default;
    virtual int numberOfSections() const = 0;
    // A hidden section has neither header nor items.
    virtual bool showsSection(int section) const = 0;
    virtual QString titleForHeader(int section) const = 0;
    // Shown in place of the items of a section that has none.
    virtual QString textWhenEmpty(int section) const = 0;
    virtual int numberOfItems(int section) const = 0;
    // `cell.indexPath` names the item to show.
    virtual void configureCell(IconHelperCollectionViewCell& cell) = 0;
};

}  // namespace inkvane
