#pragma once

#include "app/kit/MenuCommand.h"
#include "app/root/LaunchRequest.h"

#include <QObject>

#include <vector>

namespace inkvane {

class MainWindow;
class SignatureTableViewController;

// Carries out launch requests on the main window: brings it to the front,
// imports each file as the list's import does, and gives the menu's New
// Signature and Import JSON… commands. Requests wait until the list has
// first read the account's signatures, which would otherwise replace what
// an import has just added.
class LaunchRequestRunner : public QObject {
    Q_OBJECT
public:
    LaunchRequestRunner(MainWindow& window, SignatureTableViewController& list);

    void submit(const LaunchRequest& request);

private:
    void perform(const LaunchRequest& request);
    void bringWindowToFront();
    void giveCommand(MenuCommand command);

    MainWindow& window_;
    SignatureTableViewController& list_;
    std::vector<LaunchRequest> waiting_;
    bool listLoaded_ = false;
};

}  // namespace inkvane
