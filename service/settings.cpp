// settings.cpp -- the service's command line, its defaults and the cipher key
// shared with the game.
#include "service/settings.h"

#include "engine/platform/sockets.h"

#include <cstdlib>
#include <cstring>

namespace ServiceConfig {
namespace {

// A decimal number of at most maxDigits digits and nothing else.
bool parseDecimal(const std::string& text, size_t maxDigits, uint64_t& value)
{
    // The digit limit also bounds the value: at most 4 digits for a version part and 5 for a port,
    // so the uint64_t never overflows.
    if (text.empty() || text.size() > maxDigits)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + uint64_t(c - '0');
    }
    return true;
}

// An announced host goes between two tags of the discovery answer and into
// the game's request lines: no markup, no spaces, no control bytes.
bool isHostText(const std::string& text)
{
    // A colon is allowed, so "host:8080" passes; the 255-byte cap and the character checks apply
    // to the whole host[:port] text.
    if (text.empty() || text.size() > 255)
        return false;
    for (unsigned char c : text)
        if (c <= ' ' || c >= 0x7F || c == '<' || c == '>' || c == '/')
            return false;
    return true;
}

bool isLanguageCode(const std::string& code)
{
    // Only two lowercase ASCII letters qualify, so "EN" or "eng" is refused.
    return code.size() == 2 && code[0] >= 'a' && code[0] <= 'z' && code[1] >= 'a' && code[1] <= 'z';
}

} // namespace

std::string defaultGameKey()
{
    // The game's own default, built at run time the way the game builds it so
    // that it does not sit in the program as one readable string.
    static const unsigned char scrambled[8] = {0x5e, 0x66, 0x32, 0x38, 0x3b, 0x68, 0x7c, 0x41};
    std::string key(8, '\0');
    for (int i = 0; i < 8; ++i)
        key[i] = char(scrambled[i] ^ 0x0a);
    return key;
}

std::string gameKeyFromEnvironment()
{
    // An empty variable counts as unset, so the built-in key is used rather than an empty one.
    const char* value = std::getenv(kGameKeyVariable);
    return value != nullptr && *value != '\0' ? std::string(value) : defaultGameKey();
}

bool parseVersion(const std::string& text, uint64_t& value)
{
    size_t dot = text.find('.');
    uint64_t major = 0, minor = 0;
    // Both sides of the first dot must be 1 to 4 digits; "2.", ".5" and "1.2.3" fail, the last
    // because the minor text "2.3" holds a dot.
    if (dot == std::string::npos || !parseDecimal(text.substr(0, dot), 4, major) ||
        !parseDecimal(text.substr(dot + 1), 4, minor))
        return false;
    // "2.82" and "2.9" compare as written: the minor part is read as digits
    // after a decimal point, so it is scaled to four places.
    std::string minorText = text.substr(dot + 1);
    while (minorText.size() < 4)
        minorText += '0';
    // This second parse cannot fail because the text has already passed and padding only adds
    // zeros up to four digits; its result is the scaled minor.
    parseDecimal(minorText, 4, minor);
    // For "2.82", minor becomes "8200" and the value 28200; for "2.9", it becomes "9000" and the
    // value 29000, so 2.9 ranks above 2.82.
    value = major * 10000 + minor;
    return true;
}

std::string announcedHost(const ServiceSettings& settings, uint16_t boundPort)
{
    // An operator's host is returned as given, with whatever port it names or none.
    if (!settings.announcedHost.empty())
        return settings.announcedHost;
    std::string host = settings.listenAddress == "0.0.0.0" ? "127.0.0.1" : settings.listenAddress;
    return boundPort == 80 ? host : host + ":" + std::to_string(boundPort);
}

const char* usage()
{
    return "usage: tmelquist-service [options]\n"
           "  --listen ADDRESS      IPv4 address to listen on (default 127.0.0.1; 0.0.0.0 for all)\n"
           "  --port N              TCP port, 0 for any free one (default 8080)\n"
           "  --database PATH       SQLite database file (default tmelquist-service.db)\n"
           "  --announce HOST[:N]   host the game is sent to by /server.php\n"
           "                        (default: the listen address and port)\n"
           "  --message LANG=TEXT   server message for a language (fr, en, ...); TEXT is\n"
           "                        sent as Latin-1 bytes; repeat for each language\n"
           "  --min-version X.YY    oldest game version served (default 2.82)\n"
           "  --help                this text\n"
           "The cipher key is read from the environment variable TMELQUIST_GAME_KEY,\n"
           "as the game reads it; unset, both use the same built-in default.\n";
}

bool parseArguments(int argc, const char* const* argv, ServiceSettings& settings, std::string& error)
{
    // The output is reset first, so nothing the caller put in settings survives; only the built-in
    // messages and the environment's key are set before the options.
    settings = ServiceSettings();
    settings.messages["en"] = "Welcome to T-Melquist online!";
    settings.messages["fr"] = "Bienvenue sur T-Melquist en ligne !";
    settings.gameKey = gameKeyFromEnvironment();
    bool messagesGiven = false;

    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Every option takes the following argument as its value, so an option given last with
        // nothing after it is an error.
        if (i + 1 >= argc) {
            error = "missing value for " + option;
            return false;
        }
        std::string value = argv[++i];
        uint64_t number = 0;
        if (option == "--listen") {
            uint32_t address = Platform::dottedAddress(value.c_str());
            // An all-ones result from the address parser is taken as unreadable text.
            if (address == 0xFFFFFFFFu) {
                error = "not an IPv4 address: " + value;
                return false;
            }
            settings.listenAddress = value;
        } else if (option == "--port") {
            // Five digits allow up to 99999; the range check then keeps the port within 0..65535,
            // and 0 asks for any free port.
            if (!parseDecimal(value, 5, number) || number > 65535) {
                error = "not a port number: " + value;
                return false;
            }
            settings.port = uint16_t(number);
        } else if (option == "--database") {
            if (value.empty()) {
                error = "empty database path";
                return false;
            }
            settings.databasePath = value;
        } else if (option == "--announce") {
            if (!isHostText(value)) {
                error = "not a host[:port] text: " + value;
                return false;
            }
            settings.announcedHost = value;
        } else if (option == "--message") {
            size_t equals = value.find('=');
            // Without an '=', substr takes the whole value, and the npos check below rejects it;
            // "fr=" is accepted with an empty text.
            std::string language = value.substr(0, equals);
            if (equals == std::string::npos || !isLanguageCode(language)) {
                error = "a message is LANG=TEXT with a two-letter language: " + value;
                return false;
            }
            // The first --message replaces the built-in texts altogether.
            if (!messagesGiven)
                settings.messages.clear();
            messagesGiven = true;
            // A later --message for the same language replaces the earlier one.
            settings.messages[language] = value.substr(equals + 1);
        } else if (option == "--min-version") {
            if (!parseVersion(value, number)) {
                error = "a version is MAJOR.MINOR: " + value;
                return false;
            }
            // The text is stored, not the number; Service parses it again into its own
            // minimumVersion_.
            settings.minimumVersion = value;
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    return true;
}

} // namespace ServiceConfig
