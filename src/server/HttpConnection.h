#pragma once

#include "server/HttpResponse.h"
#include "server/HttpServer.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace inkvane {

// One client connection: reads requests one after the other within the
// server's limits, answers each and writes the answer. It lives
// as long as an operation of it is pending.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(boost::asio::ip::tcp::socket socket, std::shared_ptr<HttpServer::Shared> shared);
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;
    ~HttpConnection();

    void start();

private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    void readHeader();
    void onHeader(const boost::beast::error_code& error);
    void continueWithBody();
    void readBody();
    void onBody(const boost::beast::error_code& error);
    void answer();
    void write(HttpResponse response, bool keepAlive);
    void onWritten(const boost::beast::error_code& error, bool close);
    // Answers with the refusal of `status` and closes the connection.
    void refuse(int status);
    void discardWhatFollows();
    void close();

    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<Parser> m_parser;
    std::shared_ptr<HttpServer::Shared> m_shared;
    std::string m_remoteAddress;
    std::shared_ptr<std::array<char, 16384>> m_discarded;
    std::size_t m_discardedBytes = 0;
};

}  // namespace inkvane
