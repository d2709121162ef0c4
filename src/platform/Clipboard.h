#pragma once

#include <QString>

namespace inkvane {

// The system clipboard: plain text, or formatted content carrying both
// text/html and text/plain.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
    virtual void setHtml(const QString& html, const QString& plainText) = 0;
    // The text/html part; empty when the clipboard holds none.
    virtual QString html() const = 0;
};

}  // namespace inkvane
