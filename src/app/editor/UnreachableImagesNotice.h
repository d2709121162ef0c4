#pragma once

#include "model/Signature.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace inkvane {

// Tells the user, once per signature, that some of its images live where
// the people who get the mail cannot load them (this computer, a private
// network), and the ways out. "Don't Show Again" turns the notice off for
// every signature. Both are kept in the application settings.
class UnreachableImagesNotice {
public:
    // Runs `proceed` at once when there is nothing to say, else once the
    // user has closed the notice.
    static void confirm(QWidget* presenter, const Signature& signature, std::function<void()> proceed);
    static QString message(const QStringList& addresses);
};

}  // namespace inkvane
