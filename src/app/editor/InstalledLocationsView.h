#pragma once

#include "mailclients/SignatureInstallation.h"

#include <QLabel>

#include <vector>

namespace inkvane {

// One line under the preview that says where the signature is installed
// ("Installed in Thunderbird (ada@example.com)"), each place with a Remove
// link. Hidden while it is installed nowhere.
class InstalledLocationsView : public QLabel {
    Q_OBJECT
public:
    explicit InstalledLocationsView(QWidget* parent = nullptr);

    void setInstallations(std::vector<SignatureInstallation> installations);

signals:
    void removeRequested(const SignatureInstallation& installation);

private:
    std::vector<SignatureInstallation> installations_;
};

}  // namespace inkvane
