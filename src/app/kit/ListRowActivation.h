#pragma once

#include <QObject>

#include <functional>

class QListWidget;
class QListWidgetItem;

namespace inkvane {

// Makes the rows of a list act like buttons: a click, or Space or Enter on
// the current row, chooses it. Owned by the list.
class ListRowActivation : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QListWidgetItem* row)>;

    static void install(QListWidget* list, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListRowActivation(QListWidget* list, Handler handler);

    QListWidget* list_;
    Handler handler_;
};

}  // namespace inkvane
