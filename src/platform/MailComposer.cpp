/*
 * Builds a mailto: URL from a draft and hands it to whichever UrlOpener Platform returns at that
 * moment, so an installed double gets the URL too.
 */
#include "platform/MailComposer.h"

#include "platform/Platform.h"
#include "platform/UrlOpener.h"

namespace inkvane {

namespace {

QByteArray encoded(const QString& text, const QByteArray& keep = {})
{
    return QUrl::toPercentEncoding(text, keep);
}

}  // namespace

bool MailComposer::canSendMail()
{
    return Platform::urlOpener().hasHandler(QStringLiteral("mailto"));
}

bool MailComposer::compose(const MailDraft& draft)
{
    return Platform::urlOpener().openUrl(mailtoUrl(draft));
}

QUrl MailComposer::mailtoUrl(const MailDraft& draft)
{
    QByteArrayList recipients;
    // A comma inside a recipient becomes %2C and cannot pass for the separator added by the join;
    // the @ stays readable.
    for (const QString& recipient : draft.recipients)
        recipients << encoded(recipient, "@");
    QByteArrayList fields;
    if (!draft.subject.isEmpty())
        fields << "subject=" + encoded(draft.subject);
    if (!draft.body.isEmpty()) {
        QString body = draft.body;
        // Reducing CR LF to LF first keeps existing pairs from gaining a second CR: "a\r\nb\nc"
        // becomes "a\r\nb\r\nc".
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        fields << "body=" + encoded(body);
    }
    QByteArray address = "mailto:" + recipients.join(',');
    if (!fields.isEmpty())
        address += '?' + fields.join('&');
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

}  // namespace inkvane
