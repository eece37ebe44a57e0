// record_rules.h -- whether an uploaded save record is one that play can make.
// The cipher key ships with every copy of the game, so anyone can send any
// record: the service judges the counters themselves before it ranks them.
#pragma once
#include "game/save_record.h"

#include <string>

namespace RecordRules {

// Points one row can bring at most per step of the combo (four rows at once
// make 60, and every lock of a combo multiplies its points by the combo).
constexpr uint64_t kPointsPerRowAndCombo = 15;
// Points an emptied board adds.
constexpr uint64_t kFullClearPoints = 100;
// Steps of one combo that the cells of one board can feed: a combo is locks
// in a row that each cleared rows, each takes ten cells or more from the
// board while its piece brings four at most, and a board holds 220.
constexpr uint64_t kBoardCombo = 36;
// Combo steps a record may show beyond its own rows and one board: the combo
// counter lives as long as the game runs, so it may go on from the board of a
// game before a new one's random cells, or from a save a download replaced.
constexpr uint64_t kComboCarry = 100;
// Rows a second of running time can bring. A lock that clears rows shows
// them for 700 ms first and clears four at most: under 6 a second. Paused in
// the frame its piece lands, a lock clears at once, but the game goes through
// the menu and back, and a row still wants two and a half pieces, each with
// its moves: at 60 frames a second that is slower still. Twice the faster.
constexpr uint64_t kRowsPerSecond = 12;
// Running seconds a record may gain beyond the time since the stored save:
// the upload itself, and clocks that differ.
constexpr int64_t kClockSlackSeconds = 3600;

// Why the record is not one play can make, in a few words for the log; empty
// when it is. Rows are bounded by the running time; combos and emptied boards
// by the rows; scores by the rows, the combo and the emptied boards they came
// from; the current game's counters by the totals; the high-score tables are
// in order and hold no entry of the player above the player's best.
std::string fault(const SaveRecord& record);

// Why the record cannot follow the stored one, saved at storedDate, now being
// nowDate (both YYYYMMDDhhmmss, UTC): it claims more running time than has
// passed since. Empty when it can.
std::string faultAfter(const SaveRecord& record, const SaveRecord& stored, const std::string& storedDate,
                       const std::string& nowDate);

// Why the record cannot take the place of the stored one that carries the
// same save number: it is not played on from it -- no more running time, a
// counter, a flag or a best score lower than the stored one's, or a
// high-score table without an entry of the stored one's that no higher score
// of the player's pushed out (a second copy of the game, played on from the
// save before). Empty when it is. (The game keeps its number when an
// upload's answer is lost, though the service stored it; its next upload,
// played on, carries the same one.)
std::string behind(const SaveRecord& record, const SaveRecord& stored);

} // namespace RecordRules
