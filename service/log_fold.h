// log_fold.h -- the log's count of one second: which lines go out as they
// come, and the rest counted by their text, by address while few addresses
// send and across addresses when many do. Bounded in lines and in memory
// whatever comes: its addresses, its texts and each address's texts are capped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace AccessLog {

// What a line is; the folded lines of an address, or of all, come in this order.
enum class Kind : uint8_t { Refusal, Access, Library };
constexpr size_t kKinds = 3;

class Fold {
public:
    Fold();
    // Whether a line goes out as it comes; if not, it is counted by its text
    // (an access line's with its duration). The library's lines have no address.
    bool plain(Kind kind, uint32_t address, const std::string& text, long durationMs);
    // The folded lines of the second, without their time; a new second begins.
    std::vector<std::string> end();

private:
    // A text counted within the second, over all addresses.
    struct Text {
        Kind kind;
        std::string text;
        size_t count = 0;
        long longestMs = -1;
        size_t addresses = 0;  // the addresses told apart that it came from
        bool more = false;     // and addresses past those told apart
        uint32_t first = 0;    // the address of its first line, told apart or not
        bool several = false;  // a line came from another address than the first
    };
    // A text of one address, as an index into texts_.
    struct Count {
        uint16_t text;
        size_t count;
        long longestMs;
    };
    struct Address {
        size_t plainLines = 0;
        size_t texts = 0;  // its own texts counted apart from its others
        uint64_t seen = 0; // the texts_ it was counted under, one bit each
        std::vector<Count> counts;
    };

    void reset();
    uint16_t textOf(Kind kind, const std::string& text);
    // The address's count, nullptr past the addresses told apart in a second.
    Address* held(uint32_t address);
    void count(Kind kind, Address* from, uint32_t address, const std::string& text, long durationMs);
    // "text[ Nms] (xN", without its end.
    std::string folded(const Text& text, size_t count, long longestMs) const;

    std::vector<Text> texts_; // the first of each kind: its texts counted together
    std::unordered_map<std::string, uint16_t> textIndex_;
    size_t kindTexts_[kKinds] = {}; // texts_ counted apart, by kind
    std::unordered_map<uint32_t, Address> addresses_;
    size_t plainLines_ = 0, libraryLines_ = 0;
    bool untold_ = false; // lines came from addresses past those told apart
};

} // namespace AccessLog
