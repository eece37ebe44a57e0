// access_log.cpp -- formatting and writing the log lines.
#include "service/access_log.h"

#include "service/log_fold.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace AccessLog {
namespace {

// Every call into fold goes through this mutex, since several request threads may log at once.
std::mutex foldMutex;
Fold fold;

// Whether a line goes out now; if not, it is counted.
bool plain(Kind kind, uint32_t address, const std::string& text, long durationMs)
{
    std::lock_guard<std::mutex> lock(foldMutex);
    return fold.plain(kind, address, text, durationMs);
}

// One write(2) per line: whole lines even when threads write at once.
void writeLine(std::string line)
{
    line += '\n';
    const char* at = line.data();
    size_t left = line.size();
    while (left > 0) {
        // File descriptor 2 is standard error; a short write loops on the rest, and an error or
        // zero return drops what is left of the line.
        ssize_t n = ::write(2, at, left);
        if (n <= 0)
            return;
        at += n;
        left -= size_t(n);
    }
}

} // namespace

std::string timestamp()
{
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Only the millisecond part, 0..999: 1700000000123 ms since the epoch gives 123.
    long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    // gmtime_r fills the local tm, so threads formatting at once do not share a result.
    gmtime_r(&seconds, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
    return text;
}

std::string addressText(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string printable(const std::string& bytes)
{
    std::string text;
    for (unsigned char c : bytes) {
        // The backslash is escaped too, so request bytes reading "\x41" cannot pass for an escape;
        // a line feed becomes "\x0a".
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        }
    }
    return text;
}

void access(uint32_t address, const std::string& mode, const std::string& status, const std::string& word,
            long durationMs)
{
    // The fold counts by this text, which leaves out the time and the duration, so repeats with
    // different durations still match.
    std::string text = mode + " " + status + " " + word;
    if (plain(Kind::Access, address, text, durationMs))
        writeLine(timestamp() + " " + addressText(address) + " " + text + " " + std::to_string(durationMs) + "ms");
}

void refusal(uint32_t address, const std::string& mode, const std::string& reason)
{
    std::string text = "refused " + mode + ": " + reason;
    // -1 tells the fold that a refusal has no duration.
    if (plain(Kind::Refusal, address, text, -1))
        writeLine(timestamp() + " " + addressText(address) + " " + text);
}

void library(const std::string& text)
{
    // Library lines are counted under address 0.
    if (plain(Kind::Library, 0, text, -1))
        writeLine(timestamp() + " library: " + text);
}

void flush()
{
    std::vector<std::string> folded;
    {
        std::lock_guard<std::mutex> lock(foldMutex);
        // The folded lines are taken under the lock but written after it is released, so slow
        // writes never hold up other threads.
        folded = fold.end();
    }
    // All folded lines of the ending second share one time.
    std::string time = timestamp();
    for (const std::string& line : folded)
        writeLine(time + " " + line);
}

} // namespace AccessLog
