#pragma once

#include "model/Signature.h"

#include <QLabel>

namespace inkvane {

// The short line under the preview when something of the signature will
// break for a major mail client once installed ("Gmail will not show the
// logo: …"), with a link to the whole report. Hidden otherwise.
class CompatibilityNotice : public QLabel {
    Q_OBJECT
public:
    explicit CompatibilityNotice(QWidget* parent = nullptr);

    void setSignature(const Signature& signature);

signals:
    void detailsRequested();
};

}  // namespace inkvane
