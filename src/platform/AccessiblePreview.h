#pragma once

#include <QAccessibleWidget>

namespace inkvane {

// What assistive technology sees of a preview: an image named by the
// signature it shows (the widget's accessible name), not the document
// inside with its tables and links, which the user cannot act on.
class AccessiblePreview : public QAccessibleWidget {
public:
    explicit AccessiblePreview(QWidget* preview);

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // Makes every preview answer so; once per process is enough.
    static void installFactory();
};

}  // namespace inkvane
