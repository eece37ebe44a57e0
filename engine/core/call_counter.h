// call_counter.h -- a process-wide profiling aid: counts how often each marked
// place ("file::function(line)") is reached while counting is on.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

class CallCounter {
public:
    using Entry = std::pair<std::string, int32_t>;

    // Counting is off at start; disabling keeps the counts.
    static void enable();
    static void disable();
    // While enabled, adds one to the place "file::function(line)".
    static void hit(const char* file, const char* function, int32_t line);
    // One line per place, busiest first: the count padded with spaces to 16
    // characters, ": " and the place; lines joined by "\n". Empty without counts.
    static const std::string& report();
    // Writes the report to the file (created or truncated); nothing for a null
    // or empty path or an empty report; a file that cannot be opened is skipped.
    static void writeReport(const char* path);
    // The report's order: true when a's count is greater than b's.
    static bool moreHits(const Entry& a, const Entry& b);
};
