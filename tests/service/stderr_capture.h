// stderr_capture.h -- what a test's code writes on standard error, caught in
// a temporary file for the lifetime of the object (file descriptor 2 itself
// is redirected, so writes of every thread are caught).
#pragma once
#include "../temp_dir.h"

#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        saved_ = ::dup(2);
        int fd = ::open(dir_.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, 2);
            ::close(fd);
        }
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture; everything written so far.
    std::string text()
    {
        restore();
        return TempDir::read(dir_.file("stderr"));
    }
    // Everything written so far; the capture goes on.
    std::string sofar() const { return TempDir::read(dir_.file("stderr")); }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }

    TempDir dir_;
    int saved_ = -1;
};

// The lines of a log, in the order written.
inline std::vector<std::string> logLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// How many of the lines hold the part.
inline size_t countContaining(const std::vector<std::string>& lines, const std::string& part)
{
    size_t n = 0;
    for (const std::string& line : lines)
        n += line.find(part) != std::string::npos;
    return n;
}
