// http_request.cpp -- reading one HTTP/1.1 request and writing its answer.
#include "service/http_request.h"

#include <cstdint>

namespace Http {
namespace {

// ASCII case-insensitive equality, for header names.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

std::string trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// "METHOD SP target SP HTTP/1.x"; false for anything else.
bool parseRequestLine(const std::string& line, Request& request)
{
    size_t space1 = line.find(' ');
    size_t space2 = space1 == std::string::npos ? std::string::npos : line.find(' ', space1 + 1);
    if (space2 == std::string::npos || line.find(' ', space2 + 1) != std::string::npos)
        return false;
    std::string target = line.substr(space1 + 1, space2 - space1 - 1);
    std::string version = line.substr(space2 + 1);
    if (version.size() != 8 || version.compare(0, 7, "HTTP/1.") != 0 || target.empty() || target[0] != '/')
        return false;
    for (unsigned char c : target)
        if (c <= ' ' || c >= 0x7F)
            return false;
    request.method = line.substr(0, space1);
    size_t question = target.find('?');
    request.path = target.substr(0, question);
    request.query = question == std::string::npos ? "" : target.substr(question + 1);
    return true;
}

// The body's length from the header lines: -1 when absent, -2 when invalid or
// given twice with different values, -3 for a transfer coding.
int64_t bodyLength(const std::string& head, size_t firstLineEnd)
{
    int64_t length = -1;
    size_t at = firstLineEnd + 2;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(at, end - at);
        at = end + 2;
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
            return -2;
        std::string name = line.substr(0, colon);
        std::string value = trimmed(line.substr(colon + 1));
        if (sameName(name, "Transfer-Encoding"))
            return -3;
        if (!sameName(name, "Content-Length"))
            continue;
        if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
            return -2;
        int64_t number = 0;
        for (char c : value)
            number = number * 10 + (c - '0');
        if (length != -1 && length != number)
            return -2;
        length = number;
    }
    return length;
}

const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

} // namespace

Parse parseRequest(const std::string& buffer, Request& request, size_t& consumed)
{
    consumed = 0;
    size_t headEnd = buffer.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return buffer.size() > kMaxHeadBytes ? Parse::TooLarge : Parse::NeedMore;
    if (headEnd + 4 > kMaxHeadBytes)
        return Parse::TooLarge;
    std::string head = buffer.substr(0, headEnd);
    size_t lineEnd = head.find("\r\n");
    if (lineEnd == std::string::npos)
        lineEnd = head.size();
    request = Request();
    if (!parseRequestLine(head.substr(0, lineEnd), request))
        return Parse::BadRequest;
    int64_t length = bodyLength(head, lineEnd);
    if (length == -2)
        return Parse::BadRequest;
    if (request.method != "GET" && request.method != "POST")
        return Parse::BadMethod;
    if (length == -3 || (length == -1 && request.method == "POST"))
        return Parse::NoLength;
    size_t bodySize = length < 0 ? 0 : size_t(length);
    if (bodySize > kMaxBodyBytes) {
        consumed = headEnd + 4 + bodySize;
        return Parse::TooLarge;
    }
    if (buffer.size() < headEnd + 4 + bodySize)
        return Parse::NeedMore;
    consumed = headEnd + 4 + bodySize;
    request.body = buffer.substr(headEnd + 4, bodySize);
    return Parse::Complete;
}

std::vector<Field> parseForm(const std::string& text)
{
    std::vector<Field> fields;
    size_t at = 0;
    while (at <= text.size() && !text.empty()) {
        size_t end = text.find('&', at);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(at, end - at);
        if (!piece.empty()) {
            size_t equals = piece.find('=');
            if (equals == std::string::npos)
                fields.push_back({piece, ""});
            else
                fields.push_back({piece.substr(0, equals), piece.substr(equals + 1)});
        }
        at = end + 1;
    }
    return fields;
}

std::string fieldValue(const std::vector<Field>& fields, const std::string& name)
{
    for (const Field& field : fields)
        if (field.name == name)
            return field.value;
    return "";
}

bool hasField(const std::vector<Field>& fields, const std::string& name)
{
    for (const Field& field : fields)
        if (field.name == name)
            return true;
    return false;
}

std::string response(int status, const std::string& body)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
           "\r\nContent-Type: text/plain; charset=ISO-8859-1\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace Http
