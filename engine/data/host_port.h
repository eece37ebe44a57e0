// host_port.h -- splitting "host[:port]" texts for the TCP and HTTP clients.
#pragma once
#include <string>
#include <string_view>

// The decimal number at the start of text; 0 without digits. Stops growing
// past 65536, so a long run of digits reads as out of range, never overflows.
int leadingPort(std::string_view text);

// "host" gives port 80; "host:port" gives the number at the start of the part
// after the first ':'. False when that number is outside 1..65535.
bool splitHostPort(std::string_view text, std::string& host, int& port);
