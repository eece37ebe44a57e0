// log_fold.cpp -- the log's count of one second, and its folded lines.
#include "service/log_fold.h"

#include "service/access_log.h"

#include <algorithm>

namespace AccessLog {
namespace {

// texts_ begins with one text per kind, under which a kind's texts past the
// ones counted apart are counted together.
constexpr size_t kTogether = kKinds;
// Indexed by Kind, since reset() pushes these in that order, so texts_[0..2] are each kind's
// catch-all text.
const char* const kTogetherTexts[kTogether] = {"refused -: other reasons", "- - others", "other messages"};
// Each kind can hold its catch-all text plus kLogFoldedTextsPerSecond texts counted apart, so
// texts_ never grows past this.
constexpr size_t kMostTexts = kKinds * (kLogFoldedTextsPerSecond + 1);
// An Address's seen marks a texts_ index as a bit, so every index must be below 64.
static_assert(kMostTexts <= 64, "an address marks its texts in 64 bits");
static_assert(kMostTexts <= kLogFoldedLinesPerSecond, "the texts of a second, folded across addresses, fit its folded lines");

// A kind's catch-all text sits at the index equal to its enum value.
uint16_t together(Kind kind) { return uint16_t(kind); }

} // namespace

Fold::Fold() { reset(); }

void Fold::reset()
{
    // Rebuilding the catch-all texts first keeps indices 0 to kTogether-1 fixed for every second.
    texts_.clear();
    for (size_t kind = 0; kind < kKinds; ++kind)
        texts_.push_back(Text{Kind(kind), kTogetherTexts[kind]});
    textIndex_.clear();
    std::fill(std::begin(kindTexts_), std::end(kindTexts_), 0);
    addresses_.clear();
    plainLines_ = libraryLines_ = 0;
    untold_ = false;
}

uint16_t Fold::textOf(Kind kind, const std::string& text)
{
    // The kind's digit before the text keeps the same text under two kinds as two entries.
    std::string key = char('0' + int(kind)) + text;
    auto found = textIndex_.find(key);
    if (found != textIndex_.end())
        return found->second;
    // Once a kind has its full share of texts, any new text of that kind is counted under its
    // catch-all; texts already indexed still find their own entry above.
    if (kindTexts_[size_t(kind)] == kLogFoldedTextsPerSecond)
        return together(kind);
    ++kindTexts_[size_t(kind)];
    texts_.push_back(Text{kind, text});
    return textIndex_[key] = uint16_t(texts_.size() - 1);
}

Fold::Address* Fold::held(uint32_t address)
{
    auto found = addresses_.find(address);
    if (found != addresses_.end())
        return &found->second;
    // A new address past the cap is not told apart: the caller gets nullptr and counts it only
    // across addresses.
    if (addresses_.size() >= kAddressesPerSecond)
        return nullptr;
    return &addresses_[address];
}

bool Fold::plain(Kind kind, uint32_t address, const std::string& text, long durationMs)
{
    // An address gets an entry even for a line that goes out plain, so it takes one of the
    // second's address slots.
    Address* from = kind == Kind::Library ? nullptr : held(address);
    bool room = plainLines_ < kLogPlainLinesPerSecond &&
                (kind == Kind::Library ? libraryLines_ < kLibraryLinesPerSecond
                                       : from != nullptr && from->plainLines < kPlainLinesPerSecond);
    // With no room the line is counted instead; an address not held (nullptr) never has room.
    if (!room) {
        count(kind, from, address, text, durationMs);
        return false;
    }
    ++plainLines_;
    ++(kind == Kind::Library ? libraryLines_ : from->plainLines);
    return true;
}

void Fold::count(Kind kind, Address* from, uint32_t address, const std::string& text, long durationMs)
{
    uint16_t index = textOf(kind, text);
    Text& all = texts_[index];
    all.longestMs = std::max(all.longestMs, durationMs);
    // The first line fixes the address that a text reports when only one address sent it.
    if (all.count++ == 0)
        all.first = address;
    else if (address != all.first)
        all.several = true;
    if (kind == Kind::Library)
        return;
    // A line from an address not told apart marks both the text and the whole second, which makes
    // end() fold across addresses.
    if (from == nullptr) {
        all.more = untold_ = true;
        return;
    }
    // The bit is set for the text's own index, before any catch-all redirect, so Text::addresses
    // counts each address once per real text.
    const uint64_t bit = uint64_t(1) << index;
    if ((from->seen & bit) == 0) {
        from->seen |= bit;
        ++all.addresses;
    }
    // The address's own count: past its first texts, its others together.
    auto has = [&from](uint16_t text) {
        return std::find_if(from->counts.begin(), from->counts.end(), [text](const Count& c) { return c.text == text; });
    };
    auto own = has(index);
    if (own == from->counts.end()) {
        // Only a text counted apart may take one of the address's own slots; otherwise the line
        // joins the address's catch-all Count for its kind, which is created at most once.
        if (index >= kTogether && from->texts < kFoldedTextsPerSecond)
            ++from->texts;
        else
            own = has(index = together(kind));
        if (own == from->counts.end())
            own = from->counts.insert(from->counts.end(), Count{index, 0, -1});
    }
    ++own->count;
    own->longestMs = std::max(own->longestMs, durationMs);
}

std::string Fold::folded(const Text& text, size_t count, long longestMs) const
{
    std::string line = text.kind == Kind::Library ? "library: " + text.text : text.text;
    if (text.kind == Kind::Access)
        line.append(" ").append(std::to_string(longestMs)).append("ms");
    return line.append(" (x").append(std::to_string(count));
}

std::vector<std::string> Fold::end()
{
    // Each address's own lines while they fit the second's folded lines;
    // past that (or when some addresses were not told apart), one line a
    // text over all addresses, saying how many they came from.
    size_t lines = 0;
    // Library texts print once each with no address, whichever way the second is folded.
    for (const Text& text : texts_)
        lines += text.kind == Kind::Library && text.count > 0;
    for (const auto& [address, from] : addresses_)
        lines += from.counts.size();
    // Example: two addresses with three Counts each plus one library text give 7 lines, which must
    // be within kLogFoldedLinesPerSecond to print by address.
    const bool byAddress = !untold_ && lines <= kLogFoldedLinesPerSecond;

    std::vector<std::string> out;
    // Kind by kind, the texts counted together after those counted apart.
    auto order = [this](uint16_t a, uint16_t b) {
        // Ranking a catch-all index as texts_.size() puts it after every text of its kind counted
        // apart.
        auto rank = [this](uint16_t i) { return std::make_pair(texts_[i].kind, i < kTogether ? texts_.size() : i); };
        return rank(a) < rank(b);
    };
    if (byAddress) {
        for (auto& [address, from] : addresses_) {
            std::sort(from.counts.begin(), from.counts.end(),
                      [&order](const Count& a, const Count& b) { return order(a.text, b.text); });
            for (const Count& c : from.counts)
                out.push_back(addressText(address) + " " + folded(texts_[c.text], c.count, c.longestMs) + ")");
        }
    }
    // By address, only library texts remain for the lines across addresses; otherwise every
    // counted text gets one.
    std::vector<uint16_t> indices;
    for (size_t i = 0; i < texts_.size(); ++i)
        if (texts_[i].count > 0 && (!byAddress || texts_[i].kind == Kind::Library))
            indices.push_back(uint16_t(i));
    std::sort(indices.begin(), indices.end(), order);
    for (uint16_t i : indices) {
        const Text& text = texts_[i];
        std::string line = folded(text, text.count, text.longestMs);
        if (text.kind == Kind::Library)
            line += ")";
        else if (!text.several)
            line = addressText(text.first) + " " + line + ")"; // one address's, told apart or not
        else if (!text.more)
            line = "* " + line + " from " + std::to_string(text.addresses) + " addresses)";
        else  // at least one address past those told apart, and at least two in all
            line = "* " + line + " from more than " + std::to_string(std::max<size_t>(text.addresses, 1)) +
                   (text.addresses > 1 ? " addresses)" : " address)");
        out.push_back(line);
    }
    // Clearing here starts the next second with empty counts.
    reset();
    return out;
}

} // namespace AccessLog
