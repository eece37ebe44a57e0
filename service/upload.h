// upload.h -- judging an uploaded save: the readable lines the game sends and
// the enciphered record inside them must agree with each other and with the
// identity of the request key, and the record must be one play can make; the
// ranking scores are taken from the record.
#pragma once
#include "game/save_record.h"
#include "service/player_store.h"
#include "service/wire.h"

#include <string>

namespace Upload {

enum class Verdict {
    Accepted,
    DataError, // unreadable text or record, lines that contradict the record, a record play cannot make
    IdError,   // a save made under another nickname or password
};

// What an accepted upload stores.
struct AcceptedSave {
    std::string record; // the plain 1,584-byte record, its password field zeroed
    SaveRecord fields;  // the same, field by field
    SaveScores scores;
};

// Judges the deciphered upload text of the player named by key; why it is
// refused, in a few words for the log, goes to reason.
Verdict judge(const std::string& text, const Wire::RequestKey& key, const std::string& gameKey, AcceptedSave& save,
              std::string& reason);

// Whether plain bytes are a current save record: 1,584 bytes with the state tag.
bool isSaveRecord(const std::string& plain);
// The record with its password field holding password (NUL-filled).
std::string withPassword(const std::string& record, const std::string& password);

} // namespace Upload
