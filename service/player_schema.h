// player_schema.h -- the tables of the service's database, and bringing a
// database made by an older service up to them without losing a player.
#pragma once

struct sqlite3;

namespace PlayerSchema {

// Creates what is missing, adds the save number to players stored before it
// was kept (read from their records), and counts the ranked players afresh.
// Runs inside the caller's transaction; false on failure.
bool bringUpToDate(sqlite3* db);

} // namespace PlayerSchema
