// access_log.h -- the service's log on standard error: one access line per
// request and one line per refusal, each written whole, so that the lines of
// several threads never mix. Nothing from a request goes out unescaped, and
// no password or request key is ever given to it.
#pragma once
#include <cstdint>
#include <string>

namespace AccessLog {

// The current UTC time, "2026-01-31T12:34:56.789Z".
std::string timestamp();
// An IPv4 address (host order) as dotted text.
std::string addressText(uint32_t address);
// Bytes from a request made safe for a log line: printable ASCII as it is,
// every other byte (and the backslash) as \xNN.
std::string printable(const std::string& bytes);

// "time address mode status word durationms": one answered request.
void access(uint32_t address, const std::string& mode, const std::string& status, const std::string& word,
            long durationMs);
// "time address refused mode: reason": why a request was refused.
void refusal(uint32_t address, const std::string& mode, const std::string& reason);
// "time library: text": what the HTTP library reports (bad requests, limits).
void library(const std::string& text);

} // namespace AccessLog
