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

// A length: the digits between the white space around a value, nothing
// else. Past the cap the value stays one above it; false when it is not
// such a number. padded tells whether white space follows the digits.
bool plainLength(const std::string& text, size_t& value, bool& padded)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    if (begin == end)
        return false;
    padded = end < text.size();
    value = 0;
    for (size_t at = begin; at < end; ++at) {
        if (!std::isdigit(static_cast<unsigned char>(text[at])))
            return false;
        value = std::min(value * 10 + size_t(text[at] - '0'), kMaxBodyBytes + 1);
    }
    return true;
}

// What the lines of a head say.
struct Reading {
    Head head = Head::Partial;
    bool chunked = false;      // a Transfer-Encoding: the length is not the library's
    bool lengthGiven = false;
    bool lengthPadded = false; // white space after a length's number
    size_t length = 0;
};

Reading read(const std::string& bytes)
{
    Reading reading;
    bool requestLine = false, inLength = false, badLength = false, badHeader = false;
    for (size_t at = 0, end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!requestLine) {
            requestLine = !line.empty();
            continue;
        }
        if (line.empty()) {
            if (badHeader)
                reading.head = Head::BadHeader;
            else if (reading.chunked)
                reading.head = Head::Whole;
            else if (badLength)
                reading.head = Head::BadLength;
            else
                reading.head = reading.lengthGiven && reading.length > kMaxBodyBytes ? Head::TooLarge : Head::Whole;
            return reading;
        }
        if (isBlank(line[0])) {
            // A folded line continues the header before it.
            badLength = badLength || inLength;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            inLength = false;
            continue;
        }
        badHeader = badHeader || (colon > 0 && isBlank(line[colon - 1]));
        inLength = named(line, colon, "Content-Length");
        reading.chunked = reading.chunked || named(line, colon, "Transfer-Encoding");
        if (!inLength)
            continue;
        size_t value = 0;
        bool padded = false;
        if (!plainLength(line.substr(colon + 1), value, padded) || (reading.lengthGiven && value != reading.length))
            badLength = true;
        reading.lengthGiven = true;
        reading.lengthPadded = reading.lengthPadded || padded;
        reading.length = value;
    }
    return reading;
}

} // namespace

Head readHead(const std::string& bytes) { return read(bytes).head; }

const char* headFault(Head head)
{
    return head == Head::BadHeader ? "white space before a header's colon" : "Content-Length not a number";
}

std::string lengthForLibrary(const std::string& bytes)
{
    Reading reading = read(bytes);
    if (reading.head != Head::Whole || reading.chunked || !reading.lengthPadded)
        return "";
    return std::to_string(reading.length);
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
