/*
 * Serves one client socket: it reads a request, hands it to the shared handler, writes the answer
 * and starts over while the connection is kept alive. Control passes from readHeader through the
 * body steps to answer, write and onWritten, which returns to readHeader; refuse leaves this loop,
 * answers, shuts down sending and drains the input. Each pending operation holds a shared_ptr to
 * the connection, so the object must be owned by one before start is called, and it ends when a
 * handler finishes without starting another operation.
 */
#include "server/HttpConnection.h"

#include <boost/asio/post.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <strings.h>

namespace inkvane {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;

namespace {

// Request bodies are taken as sent: an encoded one would grow without bound
// as it is decoded, and no client of these protocols sends one.
bool hasContentEncoding(const http::request_parser<http::string_body>::value_type& request)
{
    const auto encoding = request[http::field::content_encoding];
    return !encoding.empty() && ::strncasecmp(encoding.data(), "identity", encoding.size()) != 0;
}

// The message is shared because an asynchronous write needs it alive until its handler has run.
// prepare_payload comes after the body is set, since it derives Content-Length from it.
std::shared_ptr<http::response<http::string_body>> messageOf(HttpResponse response, bool keepAlive)
{
    auto message =
        std::make_shared<http::response<http::string_body>>(static_cast<http::status>(response.status), 11);
    for (const auto& [name, value] : response.headers) {
        message->insert(name, value);
    }
    message->body() = std::move(response.body);
    message->keep_alive(keepAlive);
    message->prepare_payload();
    return message;
}

}  // namespace

// The count raised here is lowered in the destructor, so it follows the object's lifetime and not
// the socket's state.
HttpConnection::HttpConnection(asio::ip::tcp::socket socket, std::shared_ptr<HttpServer::Shared> shared)
    : m_stream(std::move(socket))
    , m_shared(std::move(shared))
{
    ++m_shared->openConnections;
    boost::system::error_code error;
    // The client may be gone already; the error code then leaves the address empty instead of
    // raising an exception.
    const auto peer = m_stream.socket().remote_endpoint(error);
    m_remoteAddress = error ? std::string() : peer.address().to_string();
    m_stream.socket().set_option(asio::ip::tcp::no_delay(true), error);
}

HttpConnection::~HttpConnection() { --m_shared->openConnections; }

void HttpConnection::start() { readHeader(); }

void HttpConnection::readHeader()
{
    const auto& limits = m_shared->limits;
    // A parser holds one message, so each request gets a new one. m_buffer is kept, as it may
    // already contain the start of the next request.
    m_parser.emplace();
    m_parser->header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
    m_parser->body_limit(limits.maxBodyBytes);
    // On a kept-alive connection this time also covers the idle wait for the next request.
    m_stream.expires_after(limits.headerTimeout);
    http::async_read_header(m_stream, m_buffer, *m_parser,
                            [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                                self->onHeader(error);
                            });
}

void HttpConnection::onHeader(const beast::error_code& error)
{
    if (error == http::error::header_limit) {
        return refuse(431);
    }
    // A Content-Length above the limit is reported with the header already, so such a request is
    // refused before its body is read.
    if (error == http::error::body_limit) {
        return refuse(413);
    }
    // The client has left or stayed silent, so there is no one to answer. Errors not listed here
    // are taken as a malformed request and get a 400.
    if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::eof
        || error == asio::error::connection_reset || error == asio::error::operation_aborted) {
        return close();
    }
    if (error) {
        return refuse(400);
    }
    if (hasContentEncoding(m_parser->get())) {
        return refuse(415);
    }
    continueWithBody();
}

void HttpConnection::continueWithBody()
{
    // A request without a body is complete once its header is parsed, and needs no interim answer
    // even if it asks for one.
    if (m_parser->is_done() || !beast::iequals(m_parser->get()[http::field::expect], "100-continue")) {
        return readBody();
    }
    // The client waits for this before it sends the body.
    auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
    m_stream.expires_after(m_shared->limits.writeTimeout);
    http::async_write(m_stream, *interim,
                      [self = shared_from_this(), interim](const beast::error_code& error, std::size_t) {
                          error ? self->close() : self->readBody();
                      });
}

void HttpConnection::readBody()
{
    m_stream.expires_after(m_shared->limits.bodyTimeout);
    http::async_read(m_stream, m_buffer, *m_parser,
                     [self = shared_from_this()](const beast::error_code& error, std::size_t) { self->onBody(error); });
}

void HttpConnection::onBody(const beast::error_code& error)
{
    // A chunked body declares no length in advance, so its excess shows only while it is being
    // read.
    if (error == http::error::body_limit) {
        return refuse(413);
    }
    if (error) {
        return close();
    }
    answer();
}

void HttpConnection::answer()
{
    // The message stays alive to the end of the method, because its keep-alive wish is still read
    // after the body has been moved out.
    auto message = m_parser->release();
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) {
        request.headers.emplace(std::string(field.name_string()), std::string(field.value()));
    }
    request.body = std::move(message.body());
    request.remoteAddress = m_remoteAddress;
    // No timer runs while the request is answered.
    m_stream.expires_never();
    HttpResponse response;
    try {
        m_shared->handler(request, response);
    } catch (const std::exception&) {
        // Whatever the handler had filled in before it threw is discarded with the old response.
        response = HttpResponse{500, {}, {}};
    }
    write(std::move(response), message.keep_alive());
}

void HttpConnection::write(HttpResponse response, bool keepAlive)
{
    const auto message = messageOf(std::move(response), keepAlive);
    m_stream.expires_after(m_shared->limits.writeTimeout);
    http::async_write(m_stream, *message,
                      [self = shared_from_this(), message](const beast::error_code& error, std::size_t) {
                          // need_eof is true when messageOf has turned keep-alive off, and
                          // onWritten then closes instead of reading on.
                          self->onWritten(error, message->need_eof());
                      });
}

void HttpConnection::onWritten(const beast::error_code& error, bool close)
{
    if (error || close) {
        return this->close();
    }
    readHeader();
}

// The connection is not reused after a refusal: unread bytes of the refused request could not be
// told from a following one. The target is passed on only if the header was parsed completely,
// otherwise as empty text.
void HttpConnection::refuse(int status)
{
    HttpResponse response;
    m_shared->refusal(status, m_parser && m_parser->is_header_done() ? std::string(m_parser->get().target()) : "",
                      response);
    const auto message = messageOf(std::move(response), false);
    m_stream.expires_after(m_shared->limits.writeTimeout);
    http::async_write(m_stream, *message, [self = shared_from_this(), message](const beast::error_code& error, std::size_t) {
        // Sending is shut down first, so the client sees the end of the answer while its remaining
        // bytes are drained. After a failed write nothing new starts, and the connection is
        // released.
        if (!error) {
            self->close();
            self->discardWhatFollows();
        }
    });
}

void HttpConnection::discardWhatFollows()
{
    // A client still sending a refused body would be cut off by a reset
    // before it reads the answer: what it sends is read and dropped for a
    // moment and a megabyte more.
    constexpr auto linger = std::chrono::seconds(2);
    constexpr std::size_t lingerBytes = 1 << 20;
    // The method calls itself again after each read, and the missing buffer marks the first call.
    // The timer is therefore set once, and the two seconds bound the whole drain, not each read.
    if (!m_discarded) {
        m_discarded = std::make_shared<std::array<char, 16384>>();
        m_stream.expires_after(linger);
    }
    m_stream.async_read_some(asio::buffer(*m_discarded),
                             [self = shared_from_this()](const beast::error_code& error, std::size_t count) {
                                 self->m_discardedBytes += count;
                                 // Reads are at most 16384 bytes, so reaching the 1048576 byte
                                 // bound takes at least 64 of them.
                                 if (!error && self->m_discardedBytes < lingerBytes) {
                                     self->discardWhatFollows();
                                 }
                             });
}

// Only the sending side is shut down, so reading can go on in discardWhatFollows; the socket
// itself closes with the object. An error is ignored because the peer may already have
// disconnected.
void HttpConnection::close()
{
    beast::error_code ignored;
    m_stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

}  // namespace inkvane
