// output.cpp -- files and properties lists of the generator.
#include "tools/assetgen/output.h"

#include <fstream>

namespace AssetGen {

bool writeFile(const std::string& path, const std::string& bytes)
{
    // The stream state is checked only after close, so a failed open, write or flush all give
    // false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

bool PackList::add(const std::string& entry, const std::string& fileName, const std::string& bytes)
{
    const std::string path = folder_ + "/" + fileName;
    // Empty bytes are refused before anything is written, and the entry is listed only after the
    // file was written.
    if (bytes.empty() || !writeFile(path, bytes)) return false;
    entries_.emplace_back(entry, path);
    return true;
}

void PackList::addExisting(const std::string& entry, const std::string& path)
{
    // The path is listed as given, without checking that the file exists.
    entries_.emplace_back(entry, path);
}

bool PackList::writeProperties(const std::string& path) const
{
    std::string text = "# Written by the asset generator: entry=file, one per line.\n";
    // Lines follow the order of the add calls, with no escaping of "=" or newlines.
    for (const auto& [entry, file] : entries_) text += entry + "=" + file + "\n";
    return writeFile(path, text);
}

} // namespace AssetGen
