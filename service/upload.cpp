// upload.cpp -- the upload text's lines, the record they carry, and the checks
// that tie them together.
#include "service/upload.h"

#include "service/record_rules.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Upload {
namespace {

constexpr size_t kPasswordAt = offsetof(SaveRecord, state) + offsetof(GameState, password);

// "name=value" lines, each ended by a line feed; the first of a name wins.
bool lineValue(const std::string& text, const std::string& name, std::string& value)
{
    std::string prefix = name + "=";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return false; // every line ends with a line feed
        if (text.compare(at, prefix.size(), prefix) == 0 && end - at >= prefix.size()) {
            value = text.substr(at + prefix.size(), end - at - prefix.size());
            return true;
        }
        at = end + 1;
    }
    return false;
}

// "%08x,%08x,..." with exactly count numbers.
bool parseHexList(const std::string& text, size_t count, std::vector<uint32_t>& numbers)
{
    numbers.clear();
    if (text.size() != count * 9 - 1)
        return false;
    for (size_t i = 0; i < count; ++i) {
        uint32_t value;
        if (!Wire::parseHex8(text.substr(i * 9, 8), value) || (i + 1 < count && text[i * 9 + 8] != ','))
            return false;
        numbers.push_back(value);
    }
    return true;
}

// A NUL-terminated text field of the record; the whole field when it has no NUL.
std::string fieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

} // namespace

bool isSaveRecord(const std::string& plain)
{
    if (plain.size() != sizeof(SaveRecord))
        return false;
    SaveRecord record;
    std::memcpy(&record, plain.data(), sizeof record);
    return std::memcmp(record.state.stateTag, kStateTag, sizeof kStateTag) == 0;
}

std::string withPassword(const std::string& record, const std::string& password)
{
    std::string result = record;
    if (result.size() != sizeof(SaveRecord))
        return result;
    char field[sizeof(GameState::password)] = {};
    std::memcpy(field, password.data(), std::min(password.size(), sizeof field - 1));
    result.replace(kPasswordAt, sizeof field, field, sizeof field);
    return result;
}

Verdict judge(const std::string& text, const Wire::RequestKey& key, const std::string& gameKey, AcceptedSave& save,
              std::string& reason)
{
    std::string nickname, password, saveIdText, scoresText, saveData;
    if (!lineValue(text, "nickname", nickname) || !lineValue(text, "password", password) ||
        !lineValue(text, "saveId", saveIdText) || !lineValue(text, "scores", scoresText) ||
        !lineValue(text, "saveData", saveData)) {
        reason = "upload lines missing";
        return Verdict::DataError;
    }

    std::string plain;
    if (!Wire::open(saveData, gameKey, plain) || !isSaveRecord(plain)) {
        reason = "no readable save record";
        return Verdict::DataError;
    }
    SaveRecord record;
    std::memcpy(&record, plain.data(), sizeof record);

    // The lines, the record and the key must all name the same player.
    std::string recordNickname = fieldText(record.state.nickname, sizeof record.state.nickname);
    std::string recordPassword = fieldText(record.state.password, sizeof record.state.password);
    if (nickname != key.nickname || recordNickname != key.nickname || password != key.password ||
        recordPassword != key.password) {
        reason = "lines or record of another player";
        return Verdict::IdError;
    }

    // The record is numbered one above the save it replaces, and the scores
    // the lines announce are the record's own.
    uint32_t saveId;
    std::vector<uint32_t> scores;
    if (!Wire::parseHex8(saveIdText, saveId) || record.state.saveId != saveId + 1 ||
        !parseHexList(scoresText, 3, scores) || scores[0] != record.state.score ||
        scores[1] != record.state.bestNormal || scores[2] != record.state.bestMini) {
        reason = "lines contradict the record";
        return Verdict::DataError;
    }
    reason = RecordRules::fault(record);
    if (!reason.empty())
        return Verdict::DataError;

    std::memset(record.state.password, 0, sizeof record.state.password);
    save.fields = record;
    save.record = withPassword(plain, "");
    save.scores.bestNormal = record.state.bestNormal;
    save.scores.bestMini = record.state.bestMini;
    save.scores.bestCombo = record.statistics.bestCombo;
    return Verdict::Accepted;
}

} // namespace Upload
