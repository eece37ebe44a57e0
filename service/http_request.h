// http_request.h -- the little HTTP/1.1 the service speaks: reading one request
// (head, Content-Length body, size caps), its form fields, and the answer text.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace Http {

// A request head longer than this is refused.
constexpr size_t kMaxHeadBytes = 4096;
// A body longer than this is refused; the game's largest, an upload, is about 5 KB.
constexpr size_t kMaxBodyBytes = 16384;
// An over-long body up to this size is read and dropped before the refusal is
// sent, so that the peer reads the refusal rather than a reset connection.
constexpr size_t kMaxDrainBytes = size_t(1) << 20;

struct Request {
    std::string method; // "GET" or "POST"
    std::string path;   // the target before '?'
    std::string query;  // the target after '?'
    std::string body;
};

// How far a buffer holds a request.
enum class Parse {
    NeedMore,      // the head or the body is not complete yet
    Complete,      // request is filled; consumed bytes make it
    BadRequest,    // not an HTTP/1.x request line, bad header or length
    BadMethod,     // a method other than GET and POST
    NoLength,      // a POST without Content-Length, or a transfer coding
    TooLarge,      // head or body over its cap; consumed is the whole request's size
};

// Reads the request at the start of buffer. consumed is the request's whole
// size in bytes once its head is known (Complete, TooLarge), else 0.
Parse parseRequest(const std::string& buffer, Request& request, size_t& consumed);

// One form field "name=value".
struct Field {
    std::string name;
    std::string value;
};
// The fields of "a=1&b=2": split at '&', then at the first '='; nothing is
// unescaped (the game sends only URL-safe texts). Pieces without '=' get an empty value.
std::vector<Field> parseForm(const std::string& text);
// The value of the first field of that name; empty when absent.
std::string fieldValue(const std::vector<Field>& fields, const std::string& name);
// Whether a field of that name is present.
bool hasField(const std::vector<Field>& fields, const std::string& name);

// A whole answer: status line, plain-text headers with the length, "Connection: close", body.
std::string response(int status, const std::string& body);

} // namespace Http
