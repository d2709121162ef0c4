/*
 * Sends one plain-text message per call over SMTP with libcurl. Addresses and subject are checked
 * first, the complete message is built in memory, and libcurl then pulls it piece by piece through
 * a read callback. Each send uses its own curl handle and upload state, so calls share nothing but
 * the options, which they only read.
 */
#include "server/Mailer.h"

#include <curl/curl.h>

#include <cstring>
#include <stdexcept>

namespace inkvane {
namespace {

struct Upload {
    std::string bytes;
    std::size_t sent = 0;
};

std::size_t readMessage(char* buffer, std::size_t size, std::size_t count, void* state)
{
    auto* upload = static_cast<Upload*>(state);
    // The count sent never passes the size, so the subtraction cannot wrap. Once everything is
    // sent this gives 0, which tells libcurl that the upload is complete.
    const std::size_t length = std::min(size * count, upload->bytes.size() - upload->sent);
    std::memcpy(buffer, upload->bytes.data() + upload->sent, length);
    upload->sent += length;
    return length;
}

bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

}  // namespace

Mailer::Mailer(SmtpOptions options)
    : m_options(std::move(options))
{
}

std::string Mailer::message(const std::string& recipient, const std::string& subject, const std::string& text) const
{
    std::string body;
    // SMTP lines end in CRLF, so "a\nb" goes out as "a\r\nb".
    for (const char c : text) {
        body += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return "From: " + m_options.from + "\r\nTo: " + recipient + "\r\nSubject: " + subject
        + "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n" + body + "\r\n";
}

void Mailer::send(const std::string& recipient, const std::string& subject, const std::string& text) const
{
    // A line break in one of these would end its header line early and turn the rest into further
    // headers or body text.
    if (hasLineBreak(recipient) || hasLineBreak(subject) || hasLineBreak(m_options.from)) {
        throw std::runtime_error("mail headers cannot contain line breaks");
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        throw std::runtime_error("cannot start the mail client");
    }
    const std::string scheme = m_options.security == "tls" ? "smtps://" : "smtp://";
    const std::string url = scheme + m_options.host + ":" + std::to_string(m_options.port);
    // libcurl keeps only pointers to this and to the recipient list, so both must live until the
    // transfer has ended.
    Upload upload{message(recipient, subject, text)};
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + recipient + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + m_options.from + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // With CURLUSESSL_ALL the transfer fails when the server does not upgrade the connection,
    // rather than going on unencrypted.
    if (m_options.security == "starttls") {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    }
    if (!m_options.username.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_options.username.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_options.password.c_str());
    }
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
        throw std::runtime_error(std::string("mail delivery failed: ") + curl_easy_strerror(result));
    }
}

}  // namespace inkvane
