#pragma once

#include <QString>
#include <QStringList>

namespace inkvane {

// A message prepared for the user to finish and send in their mail program.
struct MailDraft {
    QStringList recipients;
    QString subject;
    // Plain text; empty for none.
    QString body;
};

}  // namespace inkvane
