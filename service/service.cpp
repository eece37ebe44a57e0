// service.cpp -- the service's answers, request by request.
#include "service/service.h"

#include "service/password_hash.h"
#include "service/upload.h"

#include <vector>

namespace {

// Status words of more than one refusal.
const char* const kKeyError = "keyError";
const char* const kDataError = "dataError";
const char* const kSetError = "setError";

// A decimal place number of 1 to 9 digits.
bool parsePlace(const std::string& text, uint32_t& value)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = 0;
    for (char c : text)
        value = value * 10 + uint32_t(c - '0');
    return true;
}

// The ranking text the game reads: the total, the row count ('1'..'9', 'A'),
// three columns of 8-digit numbers each ended by a line feed, then the
// nicknames separated by 0xA7. A page without rows has the count '0'.
std::string rankingText(uint32_t total, uint32_t first, const std::vector<RankRow>& rows)
{
    std::string text = Wire::hex8(total);
    size_t n = rows.size();
    text += n == 0 ? '0' : n >= 10 ? 'A' : char('0' + n);
    for (size_t i = 0; i < n; ++i)
        text += Wire::hex8(first + uint32_t(i));
    text += '\n';
    for (const RankRow& row : rows)
        text += Wire::hex8(row.score);
    text += '\n';
    for (const RankRow& row : rows)
        text += Wire::hex8(row.bestCombo);
    text += '\n';
    for (size_t i = 0; i < n; ++i) {
        if (i > 0)
            text += '\xA7';
        text += rows[i].nickname;
    }
    return text;
}

} // namespace

Service::Service(const ServiceSettings& settings, PlayerStore& store)
    : settings_(settings), store_(store), announcedHost_(ServiceConfig::announcedHost(settings, settings.port))
{
    if (!ServiceConfig::parseVersion(settings_.minimumVersion, minimumVersion_))
        minimumVersion_ = 0;
}

Answer Service::handle(const Http::Request& request)
{
    if (request.path == "/server.php")
        return {200, "<server>" + announcedHost_ + "</server>"};
    if (request.path != "/")
        return {404, "not found"};

    // The message is asked for in the query, the rest in a form body.
    std::vector<Http::Field> fields = Http::parseForm(request.query);
    std::vector<Http::Field> bodyFields = Http::parseForm(request.body);
    fields.insert(fields.end(), bodyFields.begin(), bodyFields.end());
    if (Http::fieldValue(fields, "do") != "tmService")
        return {400, Wire::framed(kDataError)};

    std::string mode = Http::fieldValue(fields, "mode");
    if (mode == "msg")
        return message(Http::fieldValue(fields, "lng"));
    if (mode == "set")
        return upload(Http::fieldValue(fields, "key"), Http::fieldValue(fields, "data"));
    if (mode == "get")
        return download(Http::fieldValue(fields, "key"));
    if (mode == "rank")
        return ranking(Http::fieldValue(fields, "from"), Http::fieldValue(fields, "mini") == "true");
    return {400, Wire::framed(kDataError)};
}

Answer Service::refusal(Http::Parse reason)
{
    int status = 400;
    if (reason == Http::Parse::BadMethod)
        status = 405;
    else if (reason == Http::Parse::NoLength)
        status = 411;
    else if (reason == Http::Parse::TooLarge)
        status = 413;
    // Framed, so that an upload tells the player the server could not read it.
    return {status, Wire::framed(kDataError)};
}

Answer Service::message(const std::string& language)
{
    // The player's language, else English, else whatever language there is.
    auto found = settings_.messages.find(language);
    if (found == settings_.messages.end())
        found = settings_.messages.find("en");
    if (found == settings_.messages.end())
        found = settings_.messages.begin();
    std::string text;
    if (found != settings_.messages.end())
        Wire::toUrlSafe(found->second, text);
    // An empty frame when there is no message: the game then shows none.
    return {200, Wire::framed(text)};
}

std::string Service::checkKey(const std::string& keyText, Wire::RequestKey& key)
{
    uint64_t version = 0;
    if (!Wire::parseRequestKey(keyText, settings_.gameKey, key) || !ServiceConfig::parseVersion(key.version, version))
        return Wire::framed(kKeyError);
    if (version < minimumVersion_)
        return Wire::framed("versionError", "min. " + settings_.minimumVersion, settings_.gameKey);
    if (!Wire::isValidNickname(key.nickname) || !Wire::isValidPassword(key.password))
        return Wire::framed(kKeyError);
    return "";
}

std::string Service::admit(const std::string& keyText, Wire::RequestKey& key, PlayerRow& row)
{
    std::string refused = checkKey(keyText, key);
    if (!refused.empty())
        return refused;
    switch (store_.find(PlayerStore::nicknameKey(key.nickname), row)) {
    case PlayerStore::Lookup::Failed:
        return Wire::framed(kSetError);
    case PlayerStore::Lookup::Missing:
        row = PlayerRow(); // id 0: a nickname nobody holds yet
        return "";
    case PlayerStore::Lookup::Found:
        break;
    }
    bool good = PasswordHash::matches(row.salt, key.password, row.hashRounds, row.passwordHash);
    return good ? "" : Wire::framed(kKeyError);
}

bool Service::enrol(const Wire::RequestKey& key, const std::string& date, int64_t& id)
{
    std::string salt = PasswordHash::newSalt();
    std::string hash = PasswordHash::digest(salt, key.password, PasswordHash::kRounds);
    return store_.add(key.nickname, PlayerStore::nicknameKey(key.nickname), salt, hash, PasswordHash::kRounds, date,
                      id);
}

std::string Service::datedAnswer(const std::string& status, const std::string& date, const std::string& data)
{
    // Two bytes, the 14-digit date, the data, two bytes: the game reads the
    // date at 2..15 and the data between it and the last two bytes.
    return Wire::framed(status, "d=" + date + data + "\r\n", settings_.gameKey);
}

Answer Service::upload(const std::string& keyText, const std::string& data)
{
    Wire::RequestKey key;
    PlayerRow row;
    std::string refused = admit(keyText, key, row);
    if (!refused.empty())
        return {200, refused};

    std::string text;
    Upload::AcceptedSave save;
    if (!Wire::open(data, settings_.gameKey, text))
        return {200, Wire::framed(kDataError)};
    Upload::Verdict verdict = Upload::judge(text, key, settings_.gameKey, save);
    if (verdict != Upload::Verdict::Accepted)
        return {200, Wire::framed(verdict == Upload::Verdict::IdError ? "idError" : kDataError)};

    // A first upload claims the nickname with this password.
    std::string date = Wire::currentDate();
    if (row.id == 0 && !enrol(key, date, row.id))
        return {200, Wire::framed(kSetError)};
    if (!store_.storeSave(row.id, save.record, date, save.scores))
        return {200, Wire::framed(kSetError)};
    return {200, datedAnswer("ok", date)};
}

Answer Service::download(const std::string& keyText)
{
    Wire::RequestKey key;
    PlayerRow row;
    std::string refused = admit(keyText, key, row);
    if (!refused.empty())
        return {200, refused};

    std::string date = Wire::currentDate();
    if (row.id == 0) {
        // A first download claims the nickname: the game starts a fresh save under it.
        if (!enrol(key, date, row.id))
            return {200, Wire::framed(kSetError)};
        return {200, datedAnswer("empty", date)};
    }
    if (row.record.empty() || !Upload::isSaveRecord(row.record))
        return {200, datedAnswer("empty", date)};

    // The stored record has no password: the game's loader takes the player's
    // password from the record, so the one just checked goes back into it.
    std::string data;
    if (!Wire::seal(Upload::withPassword(row.record, key.password), settings_.gameKey, data))
        return {200, Wire::framed(kSetError)};
    return {200, datedAnswer("ok", row.saveDate, data)};
}

Answer Service::ranking(const std::string& from, bool mini)
{
    uint32_t first = 0, total = 0;
    if (!parsePlace(from, first))
        return {200, Wire::framed(kDataError)};
    first = first == 0 ? 1 : first;
    std::vector<RankRow> rows;
    if (!store_.rankedCount(total) || !store_.rankingPage(mini, first, kRankingPage, rows))
        return {200, Wire::framed(kSetError)};
    std::string text;
    Wire::toUrlSafe(rankingText(total, first, rows), text);
    return {200, Wire::framed(text)};
}
