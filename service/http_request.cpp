// http_request.cpp -- a request's head before the library reads it, and its form fields.
#include "service/http_request.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace Http {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A header line's name is name (ASCII case ignored), exactly.
bool named(const std::string& line, size_t colon, const char* name)
{
    return std::strlen(name) == colon && strncasecmp(line.data(), name, colon) == 0;
}

// A length as the library reads it: blanks, then nothing but digits. Past
// the cap the value stays one above it; false when it is not such a number.
bool plainLength(const std::string& text, size_t& value)
{
    size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (at == text.size())
        return false;
    value = 0;
    for (; at < text.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(text[at])))
            return false;
        value = std::min(value * 10 + size_t(text[at] - '0'), kMaxBodyBytes + 1);
    }
    return true;
}

} // namespace

Head readHead(const std::string& bytes)
{
    bool requestLine = false, chunked = false, lengthGiven = false, inLength = false, badLength = false;
    size_t length = 0;
    for (size_t at = 0, end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!requestLine) {
            requestLine = !line.empty();
            continue;
        }
        if (line.empty()) {
            if (chunked)
                return Head::Whole;
            if (badLength)
                return Head::BadLength;
            return lengthGiven && length > kMaxBodyBytes ? Head::TooLarge : Head::Whole;
        }
        if (isBlank(line[0])) {
            // A folded line continues the header before it.
            badLength = badLength || inLength;
            continue;
        }
        size_t colon = line.find(':');
        inLength = colon != std::string::npos && named(line, colon, "Content-Length");
        chunked = chunked || (colon != std::string::npos && named(line, colon, "Transfer-Encoding"));
        size_t value = 0;
        if (!inLength)
            continue;
        if (!plainLength(line.substr(colon + 1), value) || (lengthGiven && value != length))
            badLength = true;
        lengthGiven = true;
        length = value;
    }
    return Head::Partial;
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

} // namespace Http
