// http_client.h -- one blocking HTTP/1.1 GET or POST over a TCP client of its
// own, collecting the raw answer, and helpers that take an answer apart.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace HttpClient {

// Answers longer than this are cut to it and the request reports failure.
constexpr size_t kMaxResponseBytes = size_t(1) << 20;

// Splits "[http://]host[:port][/path]": path "/" when none, port 80 when none.
// False, with host and path empty and port 0, for an empty host, a host holding
// CR or LF, or a port outside 1..65534.
bool splitUrl(const std::string& url, std::string& host, std::string& path, int& port);

// Sends a GET (empty body) or a form POST and collects every byte until the
// connection ends or timeoutMs of wall time pass (0: no time-out). extraHeaders
// are whole lines, each ending in "\r\n". True only when the server ended the
// answer by closing the connection in order. False, with the response empty,
// when the URL, connection or send fails; false, with what arrived, when a
// reset or another error of the connection or the time-out ended it; false,
// with the response cut to kMaxResponseBytes, when the answer is longer.
bool request(const std::string& url, std::string& response, const std::string& extraHeaders = "",
             const std::string& body = "", uint32_t timeoutMs = 0);

// The value of "name: value" in the header text (exact case, one space);
// empty when absent. Leaves value untouched when header or name is empty.
void headerValue(const std::string& header, const std::string& name, std::string& value);

// Header text before the first blank line and body after it; both empty
// when the response holds no blank line.
void splitResponse(const std::string& response, std::string& header, std::string& body);

// Whether a raw answer came whole: a status line "HTTP/d.d ddd", a head ended
// by a blank line, and all of the body its framing announces -- the bytes of
// its Content-Length, or its chunks up to the last one and the blank line
// after it, or, when neither delimits it, everything until the server closed
// (serverClosed: the server's orderly end, never a reset, an error or a
// hang-up of ours). status is then the status code and body the body, with
// the chunks joined and bytes past the framing left out; 0 and empty otherwise.
bool readResponse(const std::string& response, bool serverClosed, int& status, std::string& body);

} // namespace HttpClient
