// call_counter.cpp -- the per-place counts and their report.
#include "engine/core/call_counter.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

bool g_enabled = false;

// Both the map and the report text are function-local statics, built on first use and kept for the
// whole process.
std::map<std::string, int32_t>& counts()
{
    static std::map<std::string, int32_t> map;
    return map;
}

std::string& reportText()
{
    static std::string text;
    return text;
}

} // namespace

void CallCounter::enable() { g_enabled = true; }
void CallCounter::disable() { g_enabled = false; }

void CallCounter::hit(const char* file, const char* function, int32_t line)
{
    if (!g_enabled)
        return;
    // A null file or function becomes empty text. Example key: "a.cpp::f(12)".
    std::string key = file != nullptr ? file : "";
    key += "::";
    key += function != nullptr ? function : "";
    key += '(';
    key += std::to_string(line);
    key += ')';
    // The first hit of a place creates its entry at 0 and then adds one.
    ++counts()[key];
}

bool CallCounter::moreHits(const Entry& a, const Entry& b) { return a.second > b.second; }

const std::string& CallCounter::report()
{
    std::string& text = reportText();
    // The same string is rebuilt on each call, so a reference kept from an earlier call sees the
    // new text.
    text.clear();
    std::vector<Entry> entries(counts().begin(), counts().end());
    // The map yields keys in order, and the stable sort keeps that key order among equal counts.
    std::stable_sort(entries.begin(), entries.end(), moreHits);
    for (const Entry& e : entries) {
        if (!text.empty())
            text += '\n';
        std::string count = std::to_string(uint32_t(e.second));
        // Shorter counts are padded with spaces; longer ones are never cut. "5" becomes "5"
        // followed by 15 spaces.
        count.resize(std::max<size_t>(count.size(), 16), ' ');
        text += count + ": " + e.first;
    }
    return text;
}

void CallCounter::writeReport(const char* path)
{
    if (path == nullptr || *path == '\0')
        return;
    const std::string& text = report();
    if (text.empty())
        return;
    // "wb+" creates the file or truncates an existing one.
    std::FILE* file = std::fopen(path, "wb+");
    if (file == nullptr)
        return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
    std::fclose(file);
}
