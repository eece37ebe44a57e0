// log.cpp -- the log's formatter and its file or standard-output sink.
#include "engine/core/log.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector3d.h"

#include <cinttypes>
#include <cstdarg>

namespace {

const char kDefaultPath[] = "log.txt";

void appendf(std::string& out, const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0)
        out.append(buffer, size_t(n) < sizeof buffer ? size_t(n) : sizeof buffer - 1);
}

// The records print their floats as doubles; a null record prints its null text.
void appendVector(std::string& out, float x, float y, float z)
{
    appendf(out, "(%f, %f, %f)", double(x), double(y), double(z));
}

void appendVector(std::string& out, const Math::Vector3D* v)
{
    if (v == nullptr)
        out += "(Math::Vector3D - null)";
    else
        appendVector(out, v->x, v->y, v->z);
}

void appendFloat3(std::string& out, const QOLM_Float3* v)
{
    if (v == nullptr)
        out += "(QOLM_Float3 - null)";
    else
        appendVector(out, v->x, v->y, v->z);
}

// In the stored order w, x, y, z.
void appendQuaternion(std::string& out, const Math::Quaternion* q)
{
    if (q == nullptr)
        out += "(Math::Quaternion - null)";
    else
        appendf(out, "(%f, %f, %f, %f)", double(q->w), double(q->x), double(q->y), double(q->z));
}

std::string formatText(const char* format, va_list args)
{
    std::string out;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        char letter = *++p;
        if (letter == '\0')
            break; // a '%' that ends the format writes nothing
        switch (letter) {
        case 'c':
            out += char(va_arg(args, int)); // a zero character is written too
            break;
        case 'd':
            appendf(out, "%" PRId32, int32_t(va_arg(args, int)));
            break;
        case 'f':
            appendf(out, "%f", va_arg(args, double));
            break;
        case 'l':
            appendf(out, "%" PRIu32, uint32_t(va_arg(args, unsigned)));
            break;
        case 'x':
            appendf(out, "0x%08" PRIx32, uint32_t(va_arg(args, unsigned)));
            break;
        case 's': {
            const char* text = va_arg(args, const char*);
            out += text != nullptr ? text : "(string - null)";
            break;
        }
        case 'v':
            appendVector(out, va_arg(args, const Math::Vector3D*));
            break;
        case '3':
            appendFloat3(out, va_arg(args, const QOLM_Float3*));
            break;
        case 'q':
            appendQuaternion(out, va_arg(args, const Math::Quaternion*));
            break;
        default:
            out += letter;
            break;
        }
    }
    return out;
}

} // namespace

Log::~Log() { close(); }

void Log::close()
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    path_ = kDefaultPath;
    toFile_ = true;
    enabled_ = true;
}

void Log::setOutput(bool toFile, const char* path)
{
    toFile_ = toFile;
    if (file_ == nullptr && path != nullptr && *path != '\0')
        path_ = path;
}

bool Log::write(const char* format, ...)
{
    if (!enabled_ || format == nullptr || *format == '\0')
        return false;
    if (toFile_ && file_ == nullptr) {
        file_ = std::fopen(path_.c_str(), "a");
        if (file_ == nullptr)
            return false;
    }
    va_list args;
    va_start(args, format);
    std::string text = formatText(format, args);
    va_end(args);
    // fwrite rather than printf of "%s", so that a zero character is not cut.
    std::FILE* sink = toFile_ ? file_ : stdout;
    // The text goes to the buffer first, so a full disk shows only in the flush.
    const bool whole = std::fwrite(text.data(), 1, text.size(), sink) == text.size();
    return std::fflush(sink) == 0 && whole;
}
