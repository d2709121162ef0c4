/*
 * A Clipboard backed by the system's own; html gives an empty string when the content has no HTML
 * form.
 */
#pragma once

#include "platform/Clipboard.h"

namespace inkvane {

class QtClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
    void setHtml(const QString& html, const QString& plainText) override;
    QString html() const override;
};

}  // namespace inkvane
