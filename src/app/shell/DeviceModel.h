#pragma once

#include <QString>

namespace inkvane {

// A readable name of the machine for feedback e-mails: the product name
// the firmware gives (DMI, or the device tree on boards without it) with
// the processor architecture, e.g. "ThinkPad X1 Carbon Gen 9 (x86_64)".
class DeviceModel {
public:
    // Worked out once per run.
    static QString deviceModelName();
    // The name for a product identifier: the known phone and tablet
    // identifiers give their model names; any other product name is kept,
    // with the architecture; without one the machine is named by its
    // architecture alone.
    static QString modelName(const QString& productName, const QString& architecture);

private:
    static QString productName();
};

}  // namespace inkvane
