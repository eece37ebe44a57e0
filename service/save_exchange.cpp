// save_exchange.cpp -- the upload and the download of a save: the request
// key and its password within the guess limit, the claim of a new nickname,
// and the save stored only above the stored one, each in one transaction.
#include "service/access_log.h"
#include "service/nickname.h"
#include "service/password_hash.h"
#include "service/record_rules.h"
#include "service/service.h"
#include "service/upload.h"

#include <chrono>
#include <cstring>

namespace {

const char* const kKeyError = "keyError";
const char* const kDataError = "dataError";
const char* const kSetError = "setError";

// A nickname in a log line: quoted, every byte outside printable ASCII escaped.
std::string quoted(const std::string& nickname)
{
    std::string text(1, '"');
    text += AccessLog::printable(nickname);
    text += '"';
    return text;
}

// A wait in whole seconds, rounded up: the refusals of a flood read alike
// within a second, so that the log folds them into one line.
std::string waitText(std::chrono::steady_clock::duration wait)
{
    return std::to_string(std::chrono::ceil<std::chrono::seconds>(wait).count()) + " s to wait";
}

// A try while the nickname or the address waits: nothing is checked, so a wait tells a guesser nothing.
Answer waitRefusal(const std::string& nickname, std::chrono::steady_clock::duration wait)
{
    return framedAnswer(kKeyError, "too many wrong passwords for " + quoted(nickname) + " or from this address; " +
                                       waitText(wait));
}

} // namespace

bool Service::checkKey(const std::string& keyText, Wire::RequestKey& key, Answer& answer)
{
    uint64_t version = 0;
    if (!Wire::parseRequestKey(keyText, settings_.gameKey, key) || !ServiceConfig::parseVersion(key.version, version)) {
        answer = framedAnswer(kKeyError, "unreadable request key");
        return false;
    }
    if (version < minimumVersion_) {
        answer.body = Wire::framed("versionError", "min. " + settings_.minimumVersion, settings_.gameKey);
        answer.word = "versionError";
        answer.refusal = "game version " + AccessLog::printable(key.version);
        return false;
    }
    if (!Wire::isValidNickname(key.nickname) || !Wire::isValidPassword(key.password)) {
        answer = framedAnswer(kKeyError, "nickname or password of a form the game cannot send");
        return false;
    }
    return true;
}

bool Service::admit(const std::string& keyText, PlayerStore& store, uint32_t address, Admitted& admitted,
                    Answer& answer)
{
    if (!checkKey(keyText, admitted.key, answer))
        return false;
    const Wire::RequestKey& key = admitted.key;
    admitted.nicknameKey = PlayerStore::nicknameKey(key.nickname);
    // A nickname or an address that guessed too often waits, whatever the
    // password -- but for the addresses the nickname's owner logged in from.
    auto now = now_();
    auto wait = guesses_.wait(admitted.nicknameKey, address, now);
    if (wait > GuessLimiter::Clock::duration::zero()) {
        answer = waitRefusal(key.nickname, wait);
        return false;
    }

    switch (store.find(admitted.nicknameKey, admitted.row)) {
    case PlayerStore::Lookup::Failed:
        answer = framedAnswer(kSetError, "database failed finding a player");
        return false;
    case PlayerStore::Lookup::Missing: {
        admitted.row = PlayerRow(); // id 0: a nickname nobody holds yet
        std::string why = Nickname::whyNotClaimable(key.nickname);
        if (!why.empty()) {
            answer = framedAnswer(kKeyError, "nickname " + quoted(key.nickname) + " not claimable: " + why);
            return false;
        }
        if (!Wire::isClaimablePassword(key.password)) {
            answer = framedAnswer(kKeyError,
                                  "password for new nickname " + quoted(key.nickname) + " holds a line feed");
            return false;
        }
        return true;
    }
    case PlayerStore::Lookup::Found:
        break;
    }
    // Counted before the hash: tries that arrive meanwhile wait their turn.
    GuessLimiter::Try attempt = guesses_.begin(admitted.nicknameKey, address, now);
    if (!attempt.allowed) {
        answer = waitRefusal(key.nickname, attempt.wait);
        return false;
    }
    const PlayerRow& row = admitted.row;
    switch (PasswordHash::check(key.password, row.salt, row.passwordHash, row.hashRounds)) {
    case PasswordHash::Check::Wrong:
        answer = framedAnswer(kKeyError, "wrong password for " + quoted(key.nickname));
        return false;
    case PasswordHash::Check::RightButOld:
        admitted.rehash = true;
        break;
    case PasswordHash::Check::Right:
        break;
    }
    guesses_.right(attempt);
    return true;
}

bool Service::mayClaim(const Admitted& admitted, uint32_t address, bool claimNow, Answer& answer)
{
    auto now = now_();
    if (signUps_.wait(address, now) == SignUpLimiter::Clock::duration::zero()) {
        // Put off first, so that the claim waits behind the players signed up
        // already; refused at once below when the address could not make it anyway.
        if (!claimNow) {
            answer = Answer();
            answer.later = true;
            return false;
        }
        if (signUps_.take(address, now))
            return true;
    }
    // setError: the game tells the player to try again later.
    answer = framedAnswer(kSetError,
                          "new nickname " + quoted(admitted.key.nickname) +
                              ": this address claimed its new nicknames for now; " +
                              waitText(signUps_.wait(address, now)),
                          429);
    return false;
}

void Service::claimWritten(const Admitted& admitted, uint32_t address, PlayerStore::Write written)
{
    if (written == PlayerStore::Write::Done)
        guesses_.claimed(admitted.nicknameKey, address, now_());
    else
        signUps_.giveBack(address);
}

Answer Service::datedAnswer(const std::string& status, const std::string& date, const std::string& data)
{
    // Two bytes, the 14-digit date, the data, two bytes: the game reads the
    // date at 2..15 and the data between it and the last two bytes.
    Answer answer;
    answer.body = Wire::framed(status, "d=" + date + data + "\r\n", settings_.gameKey);
    answer.word = status;
    return answer;
}

Answer Service::upload(const std::string& keyText, const std::string& data, PlayerStore& store, uint32_t address,
                       bool claimNow)
{
    Admitted admitted;
    Answer refused;
    if (!admit(keyText, store, address, admitted, refused))
        return refused;
    const PlayerRow& row = admitted.row;

    std::string text, reason;
    Upload::AcceptedSave save;
    if (!Wire::open(data, settings_.gameKey, text))
        return framedAnswer(kDataError, "unreadable upload data");
    Upload::Verdict verdict = Upload::judge(text, admitted.key, settings_.gameKey, save, reason);
    if (verdict != Upload::Verdict::Accepted)
        return framedAnswer(verdict == Upload::Verdict::IdError ? "idError" : kDataError,
                            reason + " from " + quoted(admitted.key.nickname));

    // A save is taken above the stored one, or numbered as the stored one
    // when it is that save again or one played on from it: the game numbers
    // its saves on only once told "ok", so after an upload whose answer was
    // lost its next one carries the stored number. A late or replayed upload
    // would take the player back.
    const uint32_t number = save.fields.state.saveId;
    std::string stale = "save number " + std::to_string(number) + " of " + quoted(admitted.key.nickname) +
                        " not above the stored " + std::to_string(row.saveId);
    std::string date = Wire::currentDate();
    if (row.id != 0 && Upload::isSaveRecord(row.record)) {
        if (number < row.saveId)
            return framedAnswer(kDataError, stale);
        SaveRecord stored;
        std::memcpy(&stored, row.record.data(), sizeof stored);
        if (number == row.saveId && save.record != row.record) {
            reason = RecordRules::behind(save.fields, stored);
            if (!reason.empty())
                return framedAnswer(kDataError, stale + ", and not played on from it: " + reason);
        }
        reason = RecordRules::faultAfter(save.fields, stored, row.saveDate, date);
        if (!reason.empty())
            return framedAnswer(kDataError, reason + " from " + quoted(admitted.key.nickname));
    }

    if (row.id == 0 && !mayClaim(admitted, address, claimNow, refused))
        return refused;
    SaveToStore toStore{save.record, number, date, save.scores, row.saveCount};
    std::string hash;
    bool hashed = (row.id != 0 && !admitted.rehash) || PasswordHash::make(admitted.key.password, hash);
    PlayerStore::Write written = PlayerStore::Write::Failed;
    if (hashed && row.id == 0) {
        // A first upload claims the nickname with this password, together with its save.
        int64_t id = 0;
        written = store.addWithSave(admitted.key.nickname, admitted.nicknameKey, hash, toStore, id);
    } else if (hashed) {
        written = store.storeSave(row.id, toStore, admitted.rehash ? &hash : nullptr);
    }
    if (row.id == 0)
        claimWritten(admitted, address, written);
    switch (written) {
    case PlayerStore::Write::Done:
        return datedAnswer("ok", date);
    case PlayerStore::Write::Taken:
        return framedAnswer(kKeyError, "nickname " + quoted(admitted.key.nickname) + " claimed meanwhile");
    case PlayerStore::Write::Stale:
        return framedAnswer(kDataError, stale + " (stored meanwhile)");
    case PlayerStore::Write::Failed:
        break;
    }
    return framedAnswer(kSetError, "database failed storing the save of " + quoted(admitted.key.nickname) + ": " +
                                       store.lastError());
}

Answer Service::download(const std::string& keyText, PlayerStore& store, uint32_t address, bool claimNow)
{
    Admitted admitted;
    Answer refused;
    if (!admit(keyText, store, address, admitted, refused))
        return refused;
    const PlayerRow& row = admitted.row;
    std::string date = Wire::currentDate();
    std::string hash;
    if (row.id == 0) {
        // A first download claims the nickname: the game starts a fresh save under it.
        if (!mayClaim(admitted, address, claimNow, refused))
            return refused;
        int64_t id = 0;
        PlayerStore::Write written = PlayerStore::Write::Failed;
        if (PasswordHash::make(admitted.key.password, hash))
            written = store.add(admitted.key.nickname, admitted.nicknameKey, hash, date, id);
        claimWritten(admitted, address, written);
        if (written == PlayerStore::Write::Taken)
            return framedAnswer(kKeyError, "nickname " + quoted(admitted.key.nickname) + " claimed meanwhile");
        if (written != PlayerStore::Write::Done)
            return framedAnswer(kSetError,
                                "database failed claiming " + quoted(admitted.key.nickname) + ": " + store.lastError());
        return datedAnswer("empty", date);
    }
    // The older hash is replaced on the way; should that fail, the next login tries again.
    if (admitted.rehash && PasswordHash::make(admitted.key.password, hash))
        store.replaceHash(row.id, hash);
    if (!Upload::isSaveRecord(row.record))
        return datedAnswer("empty", date);

    // The stored record has no password: the game's loader takes the player's
    // password from the record, so the one just checked goes back into it.
    std::string data;
    if (!Wire::seal(Upload::withPassword(row.record, admitted.key.password), settings_.gameKey, data))
        return framedAnswer(kSetError, "record of " + quoted(admitted.key.nickname) + " cannot be sealed");
    return datedAnswer("ok", row.saveDate, data);
}
