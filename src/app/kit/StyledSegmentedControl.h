#pragma once

#include <QWidget>

class QButtonGroup;
class QHBoxLayout;

namespace inkvane {

// A row of segments of which one is selected: clear background, light grey
// titles, the selected one black.
class StyledSegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit StyledSegmentedControl(QWidget* parent = nullptr);

    void insertSegment(const QString& title, int index);
    void appendSegment(const QString& title) { insertSegment(title, numberOfSegments()); }
    int numberOfSegments() const;
    QString titleForSegment(int index) const;
    // -1 when none is selected.
    int selectedSegmentIndex() const;
    void setSelectedSegmentIndex(int index);

signals:
    // Sent when the user picks a segment.
    void valueChanged(int index);

private:
    void renumberSegments();

    QButtonGroup* group_;
    QHBoxLayout* layout_;
};

}  // namespace inkvane
