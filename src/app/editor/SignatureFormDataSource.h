#pragma once

#include <string>

namespace inkvane {

class Section1HeaderTableViewCell;
class SignatureEntryTableViewCell;
class SignatureHeaderTableViewCell;

// What the signature form asks of the editor: how many entry rows there
// are, which entry each shows (by its in-memory id, so a row keeps its
// widgets across reloads), how to fill each row, and what a delete does.
class SignatureFormDataSource {
public:
    virtual ~SignatureFormDataSource() = default;
    virtual int numberOfEntryRows() const = 0;
    virtual std::string entryIdentifier(int row) const = 0;
    virtual void configureHeaderCell(SignatureHeaderTableViewCell& cell) = 0;
    virtual void configureSectionHeader(Section1HeaderTableViewCell& header) = 0;
    virtual void configureEntryCell(SignatureEntryTableViewCell& cell, int row) = 0;
    virtual void commitDelete(int row) = 0;
};

}  // namespace inkvane
