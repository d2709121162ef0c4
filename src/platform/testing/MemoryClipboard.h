/*
 * Keeps text and HTML in two strings, and each write settles both, as a new clipboard content
 * replaces the old one whole: after setHtml, a setText leaves no HTML behind.
 */
#pragma once

#include "platform/Clipboard.h"

namespace inkvane {

// A clipboard of this process only, for tests.
class MemoryClipboard : public Clipboard {
public:
    void setText(const QString& text) override
    {
        text_ = text;
        html_.clear();
    }
    QString text() const override { return text_; }
    void setHtml(const QString& html, const QString& plainText) override
    {
        html_ = html;
        text_ = plainText;
    }
    QString html() const override { return html_; }

private:
    QString text_;
    QString html_;
};

}  // namespace inkvane
