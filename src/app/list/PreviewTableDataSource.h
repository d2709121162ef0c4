#pragma once

#include "app/kit/IndexPath.h"
#include "app/list/RowAction.h"

#include <QString>

#include <vector>

namespace inkvane {

class SignatureTableViewCell;

// What a PreviewTableView asks its owner.
class PreviewTableDataSource {
public:
    virtual ~PreviewTableDataSource() = default;
    virtual int numberOfSections() const = 0;
    virtual int numberOfRows(int section) const = 0;
    virtual QString titleForHeader(int section) const = 0;
    virtual void configureCell(SignatureTableViewCell* cell, const IndexPath& index) = 0;
    // First to last: the first is the row's main action.
    virtual std::vector<RowAction> trailingActions(const IndexPath& index) = 0;
    // The row was opened (double click, Enter).
    virtual void didSelectRow(const IndexPath& index) = 0;
    // Delete or Backspace on the selected row. They are typing keys, so the
    // owner asks before it deletes anything.
    virtual void deleteKeyPressed(const IndexPath& index) = 0;
};

}  // namespace inkvane
