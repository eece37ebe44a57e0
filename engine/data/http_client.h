// http_client.h -- one blocking HTTP/1.1 GET or POST over a TCP client of its
// own, collecting the raw answer, and two helpers that take an answer apart.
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
// server closes or timeoutMs of wall time pass (0: no time-out). extraHeaders
// are whole lines, each ending in "\r\n". False, with the response empty, when
// the URL, connection or send fails; false, with the response cut to
// kMaxResponseBytes, when the answer is longer than that.
bool request(const std::string& url, std::string& response, const std::string& extraHeaders = "",
             const std::string& body = "", uint32_t timeoutMs = 0);

// The value of "name: value" in the header text (exact case, one space);
// empty when absent. Leaves value untouched when header or name is empty.
void headerValue(const std::string& header, const std::string& name, std::string& value);

// Header text before the first blank line and body after it; both empty
// when the response holds no blank line.
void splitResponse(const std::string& response, std::string& header, std::string& body);

} // namespace HttpClient
