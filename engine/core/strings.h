// strings.h -- functions on byte strings: base64, hexadecimal, replacing and
// splitting, ASCII case, accent folding, the key=value escapes, chunked file
// reading and whole-buffer zlib compression. Any byte may appear in a string.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Strings {

// Outputs are emptied before they are written; a failed operation leaves its
// output empty.

// out = base64 of in (standard alphabet, "=" padding, no line breaks); false for empty in.
bool base64Encode(const std::string& in, std::string& out);
// text replaced by its base64; emptied on false.
bool base64EncodeInPlace(std::string& text);
// Lenient decoding: stops at the first '=', padding optional, a lone last
// character ignored; any byte outside the alphabet before that fails.
bool base64Decode(const std::string& in, std::string& out);
// text replaced by its decoding; emptied on false.
bool base64DecodeInPlace(std::string& text);
// The 4 decoded bytes read big-endian; 0 when decoding fails or gives other than 4 bytes.
uint32_t base64ToU32(const std::string& text);
// out = base64 of the value's 4 bytes, most significant first (8 characters).
void u32ToBase64(uint32_t value, std::string& out);
// "A..Za..z0..9+/".
const char* base64Alphabet();
// ASCII letter or digit, '+' or '/'.
bool isBase64Char(unsigned char c);

// The first 8 bytes as hexadecimal, most significant first; a non-digit counts
// as 0; a text shorter than 8 bytes gives 0.
uint32_t parseHex32(const std::string& text);
// out = two upper-case hex digits per byte, high half first; false for empty in.
bool hexEncode(const std::string& in, std::string& out);
bool hexEncodeInPlace(std::string& text);

// Replaces every occurrence of what, left to right; inserted text is never
// searched again. An empty what changes nothing.
void replaceAll(std::string& text, const std::string& what, const std::string& with);
// out = text with every occurrence replaced; text unchanged.
void replaceAll(const std::string& text, const std::string& what, const std::string& with,
                std::string& out);
// Pieces between delimiters, empty ones included, but a trailing empty piece is
// dropped; an empty delimiter gives one piece per byte; an empty text gives none.
void split(const std::string& text, const std::string& delimiter, std::vector<std::string>& pieces);

// In place, ASCII letters only (the "C" locale rule); bytes of 128 and up stay.
void toLower(std::string& text);
void toUpper(std::string& text);
// In place: the 52 accented Latin-1 letters become their base letters.
void foldAccents(std::string& text);

// The key=value escape words: CR -> LF, '\' -> "\\", LF -> "\n", '=' -> "\equal",
// '*' -> "\star", '#' -> "\diese", ';' -> "\coma", in that order.
void escape(std::string& text);
void escape(const std::string& text, std::string& out);
// The reverse replacements, the doubled backslash last.
void unescape(std::string& text);
void unescape(const std::string& text, std::string& out);

// Reads the next chunk of at most 10,000 bytes of an open file into out. A
// size of 0 is first replaced by the file's size. False at the end of the file,
// for a null file (out untouched) or an empty one.
bool readChunk(FILE* file, std::string& out, uint32_t& size);

// The largest result of an uncompression; a stream that inflates to more fails.
constexpr uint32_t kUncompressLimit = 500000;
// text replaced by its zlib decompression; emptied on false. Memory that runs
// short (for zlib, its buffer or the result) is a false result like bad data.
bool uncompressInPlace(std::string& text);
// out becomes the decompression of in; in is left alone.
bool uncompress(const std::string& in, std::string& out);
// out becomes the decompression of the length bytes at data, only when they
// are one whole zlib stream to their last byte and it inflates to exactly size
// bytes; false (out unchanged) otherwise. Unlike uncompress, it takes no
// trailing bytes: a reader that knows where a stream ends and what it holds
// can tell it is looking at the wrong bytes.
bool uncompressExactly(const char* data, size_t length, size_t size, std::string& out);
// text replaced by its zlib compression (default level); emptied on false,
// also when memory runs short.
bool compressInPlace(std::string& text);
// out becomes the compression of in; in is left alone.
bool compress(const std::string& in, std::string& out);

} // namespace Strings
