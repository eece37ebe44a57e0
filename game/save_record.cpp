// save_record.cpp -- building the saved record from the context's blocks and
// reading it back, byte for byte.
#include "game/save_record.h"

#include <cstring>
#include <type_traits>

// The byte copies below need both types to be trivially copyable: the record is read as raw bytes
// and rebuilt with memcpy.
static_assert(std::is_trivially_copyable_v<SaveRecord>);
static_assert(std::is_trivially_copyable_v<SaveBlocks>);

namespace Game {

SaveRecord packSaveRecord(const SaveBlocks& blocks)
{
    SaveRecord record;
    record.statistics = blocks.statistics;
    // Row i of the record takes entry i of each table, so normal i sits just before mini i.
    for (int i = 0; i < 10; ++i) {
        record.tables[i].normal = blocks.normalScores[i];
        record.tables[i].mini = blocks.miniScores[i];
    }
    record.state = blocks.gameState;
    return record;
}

// The inverse of packSaveRecord: unpacking a packed record gives back the same blocks.
void unpackSaveRecord(const SaveRecord& record, SaveBlocks& blocks)
{
    blocks.statistics = record.statistics;
    for (int i = 0; i < 10; ++i) {
        blocks.normalScores[i] = record.tables[i].normal;
        blocks.miniScores[i] = record.tables[i].mini;
    }
    blocks.gameState = record.state;
}

std::string saveRecordBytes(const SaveRecord& record)
{
    // Every byte of the record is taken, padding fields included, in the machine's own layout.
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

bool saveRecordFromBytes(const std::string& bytes, SaveRecord& record)
{
    if (bytes.size() < sizeof record)
        return false;
    std::memcpy(&record, bytes.data(), sizeof record);
    return true;
}

} // namespace Game
