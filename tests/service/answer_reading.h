// answer_reading.h -- the bytes a client read, cut into the HTTP answers they
// hold: interim (1xx) answers passed over as HTTP clients do, a final answer
// counted only when whole (its head, then exactly the body it announces).
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

namespace Answers {

// The whole final answers in bytes, in order; a cut one ends the list.
inline std::vector<std::string> whole(const std::string& bytes)
{
    std::vector<std::string> answers;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t headEnd = bytes.find("\r\n\r\n", at);
        if (bytes.compare(at, 9, "HTTP/1.1 ") != 0 || headEnd == std::string::npos)
            break;
        std::string head = bytes.substr(at, headEnd + 4 - at);
        if (head.compare(9, 1, "1") == 0) { // interim: no body
            at = headEnd + 4;
            continue;
        }
        size_t length = head.find("\r\nContent-Length: ");
        if (length == std::string::npos)
            break;
        size_t bodySize = size_t(std::strtoul(head.c_str() + length + 18, nullptr, 10));
        if (bytes.size() - (headEnd + 4) < bodySize)
            break;
        answers.push_back(bytes.substr(at, head.size() + bodySize));
        at = headEnd + 4 + bodySize;
    }
    return answers;
}

// Whether bytes hold a whole final answer.
inline bool answered(const std::string& bytes) { return !whole(bytes).empty(); }

} // namespace Answers
