// http_request.h -- a request as the service reads it (the HTTP itself is
// libmicrohttpd's), its size cap, and its form fields.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace Http {

// A body longer than this is refused; the game's largest, an upload, is about 5 KB.
constexpr size_t kMaxBodyBytes = 16384;

struct Request {
    std::string method; // "GET" or "POST"
    std::string path;   // the target before '?'
    std::string query;  // the target after '?', as sent
    std::string body;
};

// Why a request is refused before it is read whole.
enum class Refusal {
    BadMethod, // a method other than GET and POST
    NoLength,  // a POST without Content-Length, or with a transfer coding
    TooLarge,  // a body over its cap
};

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

} // namespace Http
