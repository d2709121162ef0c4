#pragma once

#include <QScrollArea>

#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace inkvane {

class Section1HeaderTableViewCell;
class SignatureEntryTableViewCell;
class SignatureFormDataSource;
class SignatureHeaderTableViewCell;

// The editor's scrolling form: the header row, the entry section's header
// and one row per entry. A reload keeps the row of each entry that is
// still there (matched by entry id) and only fills it afresh, so a long
// form reloads quickly and the field being typed in keeps its focus. It
// scrolls up and down only: it is never narrower than its rows need.
class SignatureFormView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int minimumFormWidth = 480;

    explicit SignatureFormView(QWidget* parent = nullptr);

    SignatureFormDataSource* dataSource = nullptr;

    void reloadData();
    bool isEditing() const { return editing_; }
    void setEditing(bool editing);

    SignatureHeaderTableViewCell* headerCell() const { return headerCell_; }
    Section1HeaderTableViewCell* sectionHeader() const { return sectionHeader_; }
    int numberOfEntryRows() const { return static_cast<int>(rows_.size()); }
    SignatureEntryTableViewCell* entryCell(int row) const;

    QSize minimumSizeHint() const override;

private:
    struct Row {
        std::string identifier;
        SignatureEntryTableViewCell* cell = nullptr;
    };

    std::vector<Row> matchRows();
    SignatureEntryTableViewCell* makeEntryCell();
    void placeRows(const std::vector<Row>& rows);
    int rowOf(const SignatureEntryTableViewCell* cell) const;

    SignatureHeaderTableViewCell* headerCell_;
    Section1HeaderTableViewCell* sectionHeader_;
    QVBoxLayout* entriesLayout_;
    QLabel* emptyLabel_;
    std::vector<Row> rows_;
    bool editing_ = false;
};

}  // namespace inkvane
