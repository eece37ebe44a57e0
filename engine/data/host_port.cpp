// host_port.cpp -- the "host[:port]" rule shared by the TCP and HTTP clients.
#include "engine/data/host_port.h"

int leadingPort(std::string_view text)
{
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // The clamp keeps value at most 655369 before the next clamp, so the int never overflows,
        // and 65536 still fails the 1..65535 test.
        if (value > 65536)
            value = 65536;
    }
    return value;
}

bool splitHostPort(std::string_view text, std::string& host, int& port)
{
    size_t colon = text.find(':');
    host = std::string(text.substr(0, colon));
    // "example:8080x" gives 8080, while "example:" gives 0 and so false.
    port = colon == std::string_view::npos ? 80 : leadingPort(text.substr(colon + 1));
    return port >= 1 && port <= 65535;
}
