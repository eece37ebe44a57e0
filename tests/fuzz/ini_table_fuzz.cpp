// Fuzzes INI parsing and the lookups that follow it.
#include "engine/core/ini_table.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniTable table;
    table.parse(text);
    std::string out;
    for (const auto& section : table.sections())
        for (const auto& entry : section.entries)
            table.value(section.name.size() > 2 ? section.name.substr(1, section.name.size() - 2) : std::string(),
                        entry.key, "default");
    // A lookup with a null default.
    table.lookup("Main", "key", nullptr, out);
    // The first eight bytes serve as the section and the whole input as the key; c_str ends both
    // at the first NUL.
    table.lookup(text.substr(0, 8).c_str(), text.c_str(), "d", out);
    return 0;
}
