// key_values.cpp -- reading and writing the escaped key=value text.
#include "engine/core/key_values.h"
#include "engine/core/strings.h"

#include <vector>

namespace Strings {

void parseKeyValues(const std::string& text, KeyValueMap& map)
{
    map.clear();
    std::vector<std::string> lines;
    split(text, "\n", lines);
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        size_t equal = line.find('=');
        if (equal == std::string::npos)
            continue;
        // Further '=' bytes belong to the value; escaped ones never appear raw.
        std::string key = line.substr(0, equal);
        std::string value = line.substr(equal + 1);
        unescape(key);
        unescape(value);
        if (!value.empty())
            map[key] = value;
    }
}

void formatKeyValues(const KeyValueMap& map, std::string& out)
{
    out.clear();
    std::string key, value;
    for (const auto& [plainKey, plainValue] : map) {
        // An empty value could not be read back, so it is not written.
        if (plainValue.empty())
            continue;
        escape(plainKey, key);
        escape(plainValue, value);
        if (!out.empty())
            out += '\n';
        out += key;
        out += '=';
        out += value;
    }
}

} // namespace Strings
