#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace inkvane {

class Section1HeaderTableViewCellDelegate;

// The header of the editor's entry section: its title, the tips, the
// switch into and out of editing (deleting rows), and adding an entry.
class Section1HeaderTableViewCell : public QWidget {
    Q_OBJECT
public:
    explicit Section1HeaderTableViewCell(QWidget* parent = nullptr);

    Section1HeaderTableViewCellDelegate* delegate = nullptr;

    // The ten lines of advice the tips alert shows.
    static QString tipsText();

    // Shows whether the form is being edited (the edit button's title).
    void showEditing(bool editing);

public slots:
    void actionEditTableViewRows();
    void actionDetailsInfo();
    void actionAddSignaturedetails();

private:
    QPushButton* bEdit_;
};

}  // namespace inkvane
