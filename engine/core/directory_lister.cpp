// directory_lister.cpp -- folder walking over the platform's sorted listing.
#include "engine/core/directory_lister.h"

bool DirectoryLister::open(const char* folder)
{
    // Closing first drops the previous listing, even when this open then fails.
    close();
    const bool given = folder && *folder;
    // An empty folder counts as a failure: nothing is open and next() returns false.
    open_ = Platform::listFolder(given ? folder : ".", entries_) && !entries_.empty();
    valid_ = open_;
    if (open_)
        folder_ = given ? folder : "";
    return open_;
}

bool DirectoryLister::next()
{
    valid_ = false;
    if (!open_)
        return false;
    // The first next() selects entry 0 without advancing. Later calls advance, and the index stops
    // at the end, so further calls keep returning false.
    if (firstPending_) {
        firstPending_ = false;
        index_ = 0;
    } else if (index_ < entries_.size()) {
        ++index_;
    }
    valid_ = index_ < entries_.size();
    return valid_;
}

const Platform::FolderEntry* DirectoryLister::current() const
{
    return valid_ && index_ < entries_.size() ? &entries_[index_] : nullptr;
}

const char* DirectoryLister::name() const
{
    const auto* e = current();
    return e ? e->name.c_str() : "";
}

std::string DirectoryLister::extension()
{
    extension_.clear();
    const auto* e = current();
    if (!e)
        return extension_;
    const std::string& n = e->name;
    // A '.' at index 0 starts a hidden name, not an extension.
    for (size_t i = n.size(); i-- > 1;) {
        if (n[i] == '.') {
            extension_ = n.substr(i + 1);
            break;
        }
    }
    return extension_;
}

std::string DirectoryLister::fullPath()
{
    fullPath_.clear();
    if (const auto* e = current())
        fullPath_ = folder_.empty() ? e->name : folder_ + "/" + e->name;
    return fullPath_;
}

uint32_t DirectoryLister::size() const
{
    const auto* e = current();
    // Only the low 32 bits are kept: 5 GiB reports as 1 GiB.
    return e && !e->isFolder ? uint32_t(e->size & 0xFFFFFFFFu) : 0;
}

bool DirectoryLister::isFile() const
{
    const auto* e = current();
    return !e || !e->isFolder;
}

void DirectoryLister::close()
{
    entries_.clear();
    open_ = false;
    valid_ = false;
    // firstPending_ is set again, so a later open starts at the first entry.
    firstPending_ = true;
    index_ = 0;
    extension_.clear();
    fullPath_.clear();
    folder_.clear();
}

bool DirectoryLister::createDirectory(const char* path)
{
    return Platform::makeFolder(path);
}
