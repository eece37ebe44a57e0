// upload.h -- judging an uploaded save: the readable lines the game sends and
// the enciphered record inside them must agree with each other and with the
// identity of the request key; the ranking scores are taken from the record.
#pragma once
#include "service/player_store.h"
#include "service/wire.h"

#include <string>

namespace Upload {

enum class Verdict {
    Accepted,
    DataError, // unreadable text or record, or lines that contradict the record
    IdError,   // a save made under another nickname or password
};

// What an accepted upload stores.
struct AcceptedSave {
    std::string record; // the plain 1,584-byte record, its password field zeroed
    SaveScores scores;
};

// Judges the deciphered upload text of the player named by key.
Verdict judge(const std::string& text, const Wire::RequestKey& key, const std::string& gameKey, AcceptedSave& save);

// Whether plain bytes are a current save record: 1,584 bytes with the state tag.
bool isSaveRecord(const std::string& plain);
// The record with its password field holding password (NUL-filled).
std::string withPassword(const std::string& record, const std::string& password);

} // namespace Upload
