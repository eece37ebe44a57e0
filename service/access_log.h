// access_log.h -- the service's log on standard error: one access line per
// request and one line per refusal, each written whole, so that the lines of
// several threads never mix. Nothing from a request goes out unescaped, and
// no password or request key is ever given to it. No address, and no number
// of addresses, can make it grow by more than a few hundred lines a second:
// past the first lines of a second, like lines are counted and written once,
// with their count, when the second is over.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace AccessLog {

// The lines of one address in a second written as they come.
constexpr size_t kPlainLinesPerSecond = 8;
// Past those, each text of a line (the access line without its time and
// duration, the refusal line without its time) is counted, and written once
// with its count; an address's texts past this many are counted together.
constexpr size_t kFoldedTextsPerSecond = 8;
// Lines one address can cause in a second, whatever it sends: the plain
// ones, the folded ones, and one line each for the refusals and the requests
// counted together.
constexpr size_t kMostLinesPerSecond = kPlainLinesPerSecond + kFoldedTextsPerSecond + 2;
// Lines of the library (and of the accepting of connections) in a second
// written as they come; past them they are counted by their text.
constexpr size_t kLibraryLinesPerSecond = 20;
// The whole log: its lines in a second written as they come, of every
// address and of the library together.
constexpr size_t kLogPlainLinesPerSecond = 400;
// Texts of a kind (refusals, requests, the library's) counted apart in a
// second over all addresses; past them, its further texts are counted
// together, so that texts a flood makes up leave the others their own.
constexpr size_t kLogFoldedTextsPerSecond = 16;
// The folded lines written as a second ends: each address's own while they
// fit, else one line a text over all addresses ("*" in place of the address,
// and how many addresses it came from), which always fit.
constexpr size_t kLogFoldedLinesPerSecond = 3 * (kLogFoldedTextsPerSecond + 1);
constexpr size_t kLogMostLinesPerSecond = kLogPlainLinesPerSecond + kLogFoldedLinesPerSecond;
// Addresses told apart in a second: the lines of further ones are counted
// with the rest, and the addresses they came from read "more than" those told apart.
constexpr size_t kAddressesPerSecond = 2048;

// The current UTC time, "2026-01-31T12:34:56.789Z".
std::string timestamp();
// An IPv4 address (host order) as dotted text.
std::string addressText(uint32_t address);
// Bytes from a request made safe for a log line: printable ASCII as it is,
// every other byte (and the backslash) as \xNN.
std::string printable(const std::string& bytes);

// "time address mode status word durationms": one answered request. Folded:
// "... durationms (xN)", N requests, the longest of their durations; over
// all addresses "time * mode status word durationms (xN from M addresses)".
void access(uint32_t address, const std::string& mode, const std::string& status, const std::string& word,
            long durationMs);
// "time address refused mode: reason": why a request was refused. Folded:
// "... reason (xN)"; the refusals counted together read "refused -: other reasons (xN)".
void refusal(uint32_t address, const std::string& mode, const std::string& reason);
// "time library: text": what the HTTP library or the accepting of connections
// reports (bad requests, limits). Folded: "time library: text (xN)"; those
// counted together read "library: other messages (xN)".
void library(const std::string& text);
// Writes the folded lines and starts a new second; the server calls it once
// a second and when it stops.
void flush();

} // namespace AccessLog
