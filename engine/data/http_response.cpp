// http_response.cpp -- whether a raw HTTP/1.1 answer came whole, judged by its
// own framing (Content-Length, chunks, or the server's close), and its body.
#include "engine/data/http_client.h"

#include <cctype>
#include <cstdlib>

namespace HttpClient {

namespace {

const char kLineEnd[] = "\r\n";

bool sameName(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// "HTTP/d.d ddd" at the start of the answer: the status code, or -1.
int statusCode(const std::string& response)
{
    if (response.size() < 12 || response.compare(0, 5, "HTTP/") != 0 || !std::isdigit(uint8_t(response[5])) ||
        response[6] != '.' || !std::isdigit(uint8_t(response[7])) || response[8] != ' ')
        return -1;
    int code = 0;
    for (size_t i = 9; i < 12; ++i) {
        if (!std::isdigit(uint8_t(response[i])))
            return -1;
        code = code * 10 + (response[i] - '0');
    }
    if (response.size() > 12 && response[12] != ' ' && response[12] != '\r')
        return -1;
    return code;
}

// How the head says the body ends.
struct Framing {
    bool chunked = false;
    bool hasLength = false;
    size_t length = 0;
    bool valid = true;  // false for a length that is no number, or two that differ
};

Framing framingOf(const std::string& head)
{
    Framing f;
    bool transferCoded = false;
    size_t at = head.find(kLineEnd);  // the status line ends here
    while (at != std::string::npos && at < head.size()) {
        const size_t start = at + 2;
        at = head.find(kLineEnd, start);
        const std::string line = head.substr(start, at == std::string::npos ? std::string::npos : at - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string name = line.substr(0, colon);
        const std::string value = trimmed(line.substr(colon + 1));
        if (sameName(name, "Transfer-Encoding")) {
            // The body is chunked when chunked is the last coding applied.
            transferCoded = true;
            const size_t comma = value.rfind(',');
            f.chunked = sameName(trimmed(comma == std::string::npos ? value : value.substr(comma + 1)), "chunked");
        } else if (sameName(name, "Content-Length")) {
            // Eighteen digits at most: the count never overflows.
            if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos) {
                f.valid = false;
                continue;
            }
            const size_t length = std::strtoull(value.c_str(), nullptr, 10);
            if (f.hasLength && length != f.length)
                f.valid = false;
            f.hasLength = true;
            f.length = length;
        }
    }
    // A transfer coding decides over any length; one other than chunked runs to the close.
    if (transferCoded)
        f.hasLength = false;
    return f;
}

// Undoes the chunks from at on into body; false unless the last chunk and the
// blank line after it (or after its trailer lines) are there.
bool readChunks(const std::string& response, size_t at, std::string& body)
{
    for (;;) {
        const size_t lineEnd = response.find(kLineEnd, at);
        if (lineEnd == std::string::npos)
            return false;
        size_t size = 0;
        size_t digits = 0;
        for (size_t i = at; i < lineEnd && std::isxdigit(uint8_t(response[i])); ++i, ++digits) {
            if (size > response.size())
                return false;  // more than the answer could ever hold
            size = size * 16 + size_t(std::isdigit(uint8_t(response[i])) ? response[i] - '0'
                                                                         : std::tolower(response[i]) - 'a' + 10);
        }
        if (digits == 0)
            return false;
        at = lineEnd + 2;
        if (size == 0)
            return response.compare(at, 2, kLineEnd) == 0 || response.find("\r\n\r\n", at) != std::string::npos;
        if (size > response.size() - at || response.size() - at - size < 2 ||
            response.compare(at + size, 2, kLineEnd) != 0)
            return false;
        body.append(response, at, size);
        at += size + 2;
    }
}

} // namespace

bool readResponse(const std::string& response, bool serverClosed, int& status, std::string& body)
{
    status = 0;
    body.clear();
    const int code = statusCode(response);
    const size_t headEnd = response.find("\r\n\r\n");
    if (code < 0 || headEnd == std::string::npos)
        return false;
    const Framing framing = framingOf(response.substr(0, headEnd + 2));
    if (!framing.valid)
        return false;
    const size_t bodyStart = headEnd + 4;
    bool whole = false;
    if (framing.chunked) {
        whole = readChunks(response, bodyStart, body);
    } else if (framing.hasLength) {
        whole = response.size() - bodyStart >= framing.length;
        if (whole)
            body = response.substr(bodyStart, framing.length);
    } else {
        whole = serverClosed;
        body = response.substr(bodyStart);
    }
    if (!whole) {
        body.clear();
        return false;
    }
    status = code;
    return true;
}

} // namespace HttpClient
