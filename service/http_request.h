// http_request.h -- a request as the service reads it (the HTTP itself is
// libmicrohttpd's), its size cap, what its head says before the library
// reads it, and its form fields.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace Http {

// A body longer than this is refused; the game's largest, an upload, is about 5 KB.
constexpr size_t kMaxBodyBytes = 16384;
// The type of every answer: the game reads Latin-1 text.
constexpr const char* kAnswerType = "text/plain; charset=ISO-8859-1";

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

// What the bytes of a request received so far say of its head, the lines up
// to the first empty one. The HTTP library answers a Content-Length it cannot
// read with a reply of its own that it frames twice, so such a head is
// refused before the library sees it. White space (spaces and tabs) around
// a header's value is taken, as HTTP/1.1 allows.
enum class Head {
    Partial,   // the empty line has not come yet
    Whole,     // whole, with at most one length, a plain number within the cap
    BadLength, // a Content-Length that is not a plain decimal number between
               // its white space, folded over two lines, or given twice with two values
    BadHeader, // a header line with white space between its name and colon,
               // which readers take two ways (a Transfer-Encoding, or not)
    TooLarge,  // a Content-Length over the cap
};
// Lines end with a line feed, a carriage return before it being dropped;
// empty lines before the request line are skipped. With a Transfer-Encoding
// the library ignores the length, so it is not judged.
Head readHead(const std::string& bytes);
// Why a head that is neither whole nor too large is refused, for the log.
const char* headFault(Head head);
// The library reads white space before a length but not after it: for a
// whole head whose Content-Length has some after its number, that number,
// which the server hands the library itself; empty for any other head.
std::string lengthForLibrary(const std::string& bytes);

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
