// output.h -- where the generator puts its files, and the properties lists
// that the pack tool reads to build each pack.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace AssetGen {

// Writes bytes to path (binary, replacing the file). False on any failure.
bool writeFile(const std::string& path, const std::string& bytes);

// The entries of one pack: (entry name, file path) pairs, written as the pack
// tool's properties file, one "name=path" line each.
class PackList {
public:
    explicit PackList(std::string folder) : folder_(std::move(folder)) {}
    // Writes bytes to folder/fileName and lists it under entry. False on failure.
    bool add(const std::string& entry, const std::string& fileName, const std::string& bytes);
    // Lists an existing file under entry without copying it.
    void addExisting(const std::string& entry, const std::string& path);
    bool writeProperties(const std::string& path) const;
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::vector<std::pair<std::string, std::string>> entries_;
};

} // namespace AssetGen
