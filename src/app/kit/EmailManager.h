#pragma once

#include <QString>

class QWidget;

namespace inkvane {

// The one place from which screens open a prepared e-mail to a fixed
// address (support, requests for icons): the message goes to the mail
// program the desktop names for mailto: addresses, which takes it from
// there. Without one the address is offered to copy instead.
class EmailManager {
public:
    static EmailManager& shared();

    // One recipient, the subject, no body.
    void composeEmail(const QString& address, const QString& subject, QWidget* presenter);

private:
    EmailManager() = default;
    static void offerAddress(const QString& title, const QString& address, QWidget* presenter);
};

}  // namespace inkvane
