// service.cpp -- the service's answers: routing, the discovery, the server
// message and the ranking pages.
#include "service/service.h"

namespace {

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

Answer framedAnswer(const std::string& word, const std::string& refusal, int status)
{
    Answer answer;
    answer.status = status;
    answer.body = Wire::framed(word);
    answer.word = word;
    answer.refusal = refusal;
    return answer;
}

Service::Service(const ServiceSettings& settings, AccountRules rules)
    : settings_(settings), announcedHost_(ServiceConfig::announcedHost(settings, settings.port)),
      now_(std::move(rules.now)), guesses_(rules.guesses), signUps_(rules.signUps)
{
    if (!ServiceConfig::parseVersion(settings_.minimumVersion, minimumVersion_))
        minimumVersion_ = 0;
}

void Service::setAnnouncedHost(const std::string& host)
{
    std::lock_guard<std::mutex> lock(hostMutex_);
    announcedHost_ = host;
}

Call Service::read(const Http::Request& request) const
{
    Call call;
    call.path = request.path;
    // The message is asked for in the query, the rest in a form body; the
    // first field of a name wins.
    call.fields = Http::parseForm(request.query);
    std::vector<Http::Field> bodyFields = Http::parseForm(request.body);
    call.fields.insert(call.fields.end(), bodyFields.begin(), bodyFields.end());
    std::string mode = Http::fieldValue(call.fields, "mode");
    if (call.path == "/" && Http::fieldValue(call.fields, "do") == "tmService" &&
        (mode == "msg" || mode == "set" || mode == "get" || mode == "rank"))
        call.mode = mode;
    return call;
}

Service::Lane Service::laneOf(const Call& call) const
{
    if (call.mode == "set" || call.mode == "get")
        return Lane::Account;
    return call.mode == "rank" ? Lane::Ranking : Lane::Now;
}

Answer Service::answer(const Call& call, PlayerStore* store, uint32_t address, bool claimNow)
{
    if (call.path == "/server.php") {
        std::lock_guard<std::mutex> lock(hostMutex_);
        Answer discovery;
        discovery.body = "<server>" + announcedHost_ + "</server>";
        discovery.word = "ok";
        return discovery;
    }
    if (call.path != "/") {
        Answer missing;
        missing.status = 404;
        missing.body = "not found";
        return missing;
    }
    if (call.mode == "msg")
        return message(Http::fieldValue(call.fields, "lng"));
    if (call.mode.empty() || (laneOf(call) != Lane::Now && store == nullptr))
        return framedAnswer(kDataError, "not a request of the game", 400);
    if (call.mode == "rank")
        return ranking(Http::fieldValue(call.fields, "from"), Http::fieldValue(call.fields, "mini") == "true", *store);
    if (call.mode == "set")
        return upload(Http::fieldValue(call.fields, "key"), Http::fieldValue(call.fields, "data"), *store, address,
                      claimNow);
    return download(Http::fieldValue(call.fields, "key"), *store, address, claimNow);
}

Answer Service::refusal(Http::Refusal reason)
{
    // Framed, so that an upload tells the player the server could not read it.
    switch (reason) {
    case Http::Refusal::BadMethod:
        return framedAnswer(kDataError, "method other than GET and POST", 405);
    case Http::Refusal::NoLength:
        return framedAnswer(kDataError, "body without Content-Length", 411);
    case Http::Refusal::TooLarge:
        break;
    }
    return framedAnswer(kDataError, "body over " + std::to_string(Http::kMaxBodyBytes) + " bytes", 413);
}

Answer Service::notQueued(bool full)
{
    // setError: the game tells the player to try again later.
    return framedAnswer(kSetError, full ? "too many requests waiting" : "service stopping", 503);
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
    Answer answer;
    answer.body = Wire::framed(text);
    answer.word = "ok";
    return answer;
}

Answer Service::ranking(const std::string& from, bool mini, PlayerStore& store)
{
    uint32_t first = 0, total = 0;
    if (!parsePlace(from, first))
        return framedAnswer(kDataError, "ranking place is not a number");
    first = first == 0 ? 1 : first;
    std::vector<RankRow> rows;
    if (!store.rankingPage(mini, first, kRankingPage, total, rows))
        return framedAnswer(kSetError, "database failed reading a ranking");
    std::string text;
    Wire::toUrlSafe(rankingText(total, first, rows), text);
    Answer answer;
    answer.body = Wire::framed(text);
    answer.word = "ok";
    return answer;
}
