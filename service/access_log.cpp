// access_log.cpp -- formatting, folding and writing the log lines.
#include "service/access_log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace AccessLog {
namespace {

// Lines of one text counted within the second.
struct Folded {
    size_t count = 0;
    long longestMs = -1; // access lines only
};

// One address within the current second.
struct Second {
    size_t plainLines = 0;
    size_t texts = 0; // folded texts, those counted together apart
    // By text: the refusal's ("refused mode: reason"), the access line's
    // ("mode status word"); refusals first, so that they read before the requests.
    std::map<std::pair<bool, std::string>, Folded> folded;
};

const std::string kOtherRefusals = "refused -: other reasons";
const std::string kOtherRequests = "- - others";

std::mutex foldMutex;
std::unordered_map<uint32_t, Second> seconds;

// Whether a line of address goes out now; if not, it is counted with its text.
bool plain(uint32_t address, bool isRefusal, const std::string& text, long durationMs)
{
    std::lock_guard<std::mutex> lock(foldMutex);
    Second& second = seconds[address];
    if (second.plainLines < kPlainLinesPerSecond) {
        ++second.plainLines;
        return true;
    }
    auto key = std::make_pair(!isRefusal, text);
    if (second.folded.count(key) == 0) {
        if (second.texts < kFoldedTextsPerSecond)
            ++second.texts;
        else
            key.second = isRefusal ? kOtherRefusals : kOtherRequests;
    }
    Folded& folded = second.folded[key];
    ++folded.count;
    folded.longestMs = std::max(folded.longestMs, durationMs);
    return false;
}

// One write(2) per line: whole lines even when threads write at once.
void writeLine(std::string line)
{
    line += '\n';
    const char* at = line.data();
    size_t left = line.size();
    while (left > 0) {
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
    long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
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
    std::string text = mode + " " + status + " " + word;
    if (plain(address, false, text, durationMs))
        writeLine(timestamp() + " " + addressText(address) + " " + text + " " + std::to_string(durationMs) + "ms");
}

void refusal(uint32_t address, const std::string& mode, const std::string& reason)
{
    std::string text = "refused " + mode + ": " + reason;
    if (plain(address, true, text, -1))
        writeLine(timestamp() + " " + addressText(address) + " " + text);
}

void library(const std::string& text)
{
    // A flood of refused connections must not become a flood of lines.
    static std::mutex mutex;
    static std::chrono::steady_clock::time_point second;
    static size_t lines = 0, leftOut = 0;
    std::lock_guard<std::mutex> lock(mutex);
    const auto now = std::chrono::steady_clock::now();
    if (now - second >= std::chrono::seconds(1)) {
        if (leftOut > 0)
            writeLine(timestamp() + " library: " + std::to_string(leftOut) + " further messages left out");
        second = now;
        lines = leftOut = 0;
    }
    if (++lines > kLibraryLinesPerSecond) {
        ++leftOut;
        return;
    }
    writeLine(timestamp() + " library: " + text);
}

void flush()
{
    std::unordered_map<uint32_t, Second> ended;
    {
        std::lock_guard<std::mutex> lock(foldMutex);
        ended.swap(seconds);
    }
    std::string time = timestamp();
    for (const auto& [address, second] : ended)
        for (const auto& [key, folded] : second.folded) {
            std::string line = time + " " + addressText(address) + " " + key.second;
            if (key.first)
                line.append(" ").append(std::to_string(folded.longestMs)).append("ms");
            writeLine(line.append(" (x").append(std::to_string(folded.count)).append(")"));
        }
}

} // namespace AccessLog
