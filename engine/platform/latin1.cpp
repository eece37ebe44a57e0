// latin1.cpp -- Latin-1 <-> UTF-8 for the texts handed to and taken from SDL.
#include "engine/platform/latin1.h"

namespace Platform {

// Bytes below 0x80 are copied as they are, and each higher byte becomes two, so the output is at
// most twice the input. For example, 0xE9 gives 0xC0|(0xE9>>6) = 0xC3 and then 0x80|(0xE9&0x3F) =
// 0xA9.
std::string latin1ToUtf8(const char* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x80) {
            out += char(*p);
        } else {
            out += char(0xC0 | (*p >> 6));
            out += char(0x80 | (*p & 0x3F));
        }
    }
    return out;
}

std::string utf8ToLatin1(const char* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned c = *p;
        // The lead byte's high bits give the count of continuation bytes: 110xxxxx means one,
        // 1110xxxx two and 11110xxx three. A stray continuation byte or any other lead gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out += '?';
            ++p;
            continue;
        }
        // A lead with n extra bytes keeps only its low 6-n payload bits, that is 0x1F, 0x0F or
        // 0x07.
        unsigned code = extra == 0 ? c : c & (0x3F >> extra);
        ++p;
        bool broken = false;
        for (int i = 0; i < extra; ++i, ++p) {
            // A byte that is not 10xxxxxx ends the loop without being stepped over, so it is read
            // again as the next lead. The terminating zero fails this test too, so a cut sequence
            // never reads past the end.
            if ((*p & 0xC0) != 0x80) {
                broken = true;
                break;
            }
            code = (code << 6) | (*p & 0x3F);
        }
        out += (broken || code > 0xFF) ? '?' : char(code);
    }
    return out;
}

} // namespace Platform
