// Upload and download of the save against a loopback service: the exact
// request bytes, the upload text, and what each answer does to the local save.
#include "engine/core/app.h"
#include "game/save_file.h"
#include "game/keys.h"
#include "game/save_record.h"
#include "game/save_transfer.h"
#include "game/screen_machine.h"
#include "game/texts.h"
#include "pack_files.h"
#include "online_fixture.h"
#include "engine/platform/fake/dialogs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

using namespace GameTest;

// Each test starts from a reset save for the nickname Alice with the password "secret", which the
// request key and upload text later carry; runningSeconds of 100 is the clock the eleven-second
// rule compares with lastRequestTime.
class SaveTransferTest : public OnlineFixture {
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        Game::passwordVault("", true);
        Game::resetSave(*ctx);
        std::strcpy(ctx->gameState.nickname, "Alice");
        Game::passwordVault("secret", false);
        ctx->statistics.runningSeconds = 100;
    }
    void TearDown() override
    {
        Game::passwordVault("", true);
        OnlineFixture::TearDown();
    }

    // runToEnd calls the transfer with a flag for the first call, as tests below do by hand with
    // true, until the transfer ends; the answer must be queued with answer() first.
    void upload() { runToEnd("the upload to end", [&](bool first) { return Game::uploadSave(*ctx, first); }); }
    void download() { runToEnd("the download to end", [&](bool first) { return Game::downloadSave(*ctx, first); }); }
    // The download as the menu starts it, frame by frame through the screen
    // machine, until the game has left the download screen.
    void downloadFromTheMenu()
    {
        ctx->screen = GameScreen::DownloadEnter;
        // The loop stops once the screen is neither DownloadEnter nor Download, whichever screen
        // the download leads to.
        stepUntil(
            "the game to leave the download screen",
            [this] { return ctx->screen != GameScreen::DownloadEnter && ctx->screen != GameScreen::Download; },
            [this] { step(); });
    }
    std::string lastBox() { return Platform::scriptedView().boxText; }
    // saveDate holds 14 characters with no terminator, so the string keeps that length and any NUL
    // bytes.
    std::string saveDate() { return std::string(ctx->gameState.saveDate, 14); }
};

TEST_F(SaveTransferTest, UploadSendsKeyAndEncipheredStatistics)
{
    ctx->statistics.challengeFlags[0] = 1;
    ctx->statistics.challengeFlags[11] = 1;
    ctx->statistics.featureFlags[2] = 1;
    ctx->statistics.normalBlocks[6] = 0xabc;
    ctx->gameState.score = 1234;
    // Only "2026" before NULs: the upload text shows saveDate=2026, so the date stops at its first
    // NUL.
    std::memcpy(ctx->gameState.saveDate, "2026\0\0\0\0\0\0\0\0\0\0", 14);
    // The answer's payload is a 14-digit date between two characters on each side, 18 bytes in
    // all; that date becomes the save's date.
    answer("set", framed("ok:" + servicePayload("..20261212103000..")));
    upload();

    ASSERT_EQ(requestsOf("set").size(), 1u);
    const std::string request = requestsOf("set")[0];
    // The data field is taken from the request itself and checked apart after deciphering, so this
    // comparison covers the header, the field order and the key.
    const std::string body = "do=tmService&mode=set&key=" + Game::requestKey(*ctx) + "&data=" +
                             formField(request, "data");
    EXPECT_EQ(request, head(body.size()) + body);
    // The key deciphers to the version, then nickname=password, in brackets.
    EXPECT_EQ(decipherField(formField(request, "key")), "[2.82\nAlice=secret]");

    const std::string text = decipherField(formField(request, "data"));
    // Numbers are eight lowercase hex digits: 000004d2 is the score 1234, 00000064 the 100 running
    // seconds and 00000abc normalBlocks[6]; challenges and features list each flag as 0 or 1.
    const std::string lines = "os=pc\nnickname=Alice\npassword=secret\nsaveId=00000000\nsaveDate=2026\n"
                              "scores=000004d2,00000000,00000000\ntimes=00000000,00000000,00000064\n"
                              "games=00000000,00000000\ncombo=00000000\nquads=00000000\nlines=00000000\n"
                              "clear=00000000\nnormalBlocks=00000000,00000000,00000000,00000000,00000000,"
                              "00000000,00000abc\nminiBlocks=00000000,00000000,00000000,00000000,00000000,"
                              "00000000,00000000\nchallenges=1,0,0,0,0,0,0,0,0,0,0,1\nfeatures=0,0,1,0\nsaveData=";
    ASSERT_EQ(text.substr(0, lines.size()), lines);
    // What follows saveData= is the record in cipher text, ended by a newline.
    std::string record = text.substr(lines.size());
    ASSERT_EQ(record.back(), '\n');
    record.pop_back();
    SaveRecord uploaded;
    ASSERT_TRUE(Game::saveRecordFromBytes(decipherField(record), uploaded));
    // The uploaded record already holds saveId 1 while the context held 0; after the answer the
    // context takes the same number and the answered date.
    EXPECT_EQ(uploaded.state.saveId, 1u);               // the record carries the next number
    EXPECT_STREQ(uploaded.state.password, "secret");

    EXPECT_EQ(ctx->gameState.saveId, 1u);
    EXPECT_EQ(saveDate(), "20261212103000");
    // With no pack folder set, a box shows the key of its text, which is what these tests compare.
    EXPECT_EQ(lastBox(), "netSet.ok");
    EXPECT_EQ(Platform::scriptedView().boxCaption, "netSet.title");
}

TEST_F(SaveTransferTest, UploadAnswersThatChangeNothing)
{
    struct Case {
        std::string answer;
        std::string box;
    } cases[] = {
        {ServiceServer::http("no frame"), "netSet.noService"},
        {framed("dataError"), "net.dataError"},
        {"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 14\r\n\r\n-=[setError]=-", "net.setError"},
        {framed("keyError"), "net.keyError"},
        {framed("userSuspended"), "net.userSuspended"},
        {framed("versionError:" + servicePayload("3.00")),
         "net.versionError.start3.00net.versionError.middle2.82net.versionError.end"},
        {framed("ok:" + servicePayload("..2026121210300..")), "netSet.noService"},    // 17 bytes
        {framed("ok:" + servicePayload("..20261212103000...")), "netSet.noService"},  // 19 bytes
        {framed("OK:" + servicePayload("..20261212103000..")), "netSet.noService"},
        {framed("ok:@@@"), "netSet.noService"},
        {framed("ok:" + servicePlain("..20261212103000..")), "netSet.noService"},  // not cipher text
        {ServiceServer::http("-=[ok:" + std::string(12000, 'A') + "]=-"), "netSet.noService"},
    };
    for (const Case& c : cases) {
        // A request moves lastRequestTime up to the running seconds, which stay at 100 here
        // (refused ones too, as the next test shows); zeroing it lets the next case pass the
        // eleven-second rule.
        ctx->gameState.lastRequestTime = 0;
        answer("set", c.answer);
        upload();
        EXPECT_EQ(lastBox(), c.box) << c.box;
        EXPECT_EQ(ctx->gameState.saveId, 0u) << c.box;
    }
}

TEST_F(SaveTransferTest, RequestsLessThanElevenSecondsApartAreRefused)
{
    answer("set", framed("setError"));
    // 500 to 510 is ten seconds: refused with net.stress and no request sent, yet lastRequestTime
    // still moves to 510, so the wait starts again; 521 is eleven seconds after 510 and goes
    // through to the queued setError answer.
    ctx->gameState.lastRequestTime = 500;
    ctx->statistics.runningSeconds = 510;
    EXPECT_FALSE(Game::uploadSave(*ctx, true));
    EXPECT_EQ(lastBox(), "net.stress");
    EXPECT_EQ(Platform::scriptedView().boxCaption, "net.title");
    EXPECT_EQ(ctx->gameState.lastRequestTime, 510u);
    EXPECT_TRUE(requestsOf("set").empty());

    ctx->statistics.runningSeconds = 521;
    upload();
    EXPECT_EQ(lastBox(), "net.setError");
    EXPECT_EQ(requestsOf("set").size(), 1u);
}

TEST_F(SaveTransferTest, DownloadOfAStoredSaveReplacesTheLocalOne)
{
    Game::resetSave(*ctx);
    std::strcpy(ctx->gameState.nickname, "Bob");
    ctx->statistics.quads = 42;
    ctx->gameState.saveId = 7;
    std::string record;
    // serializeSave with true gives the record as the service holds it, so the answer can carry
    // Bob's save while the context is reset to Alice.
    Game::serializeSave(*ctx, record, true);
    Game::resetSave(*ctx);
    std::strcpy(ctx->gameState.nickname, "Alice");

    answer("get", framed("ok:" + servicePayload("..20261212103000" + record + "..")));
    // The get request carries the key alone, with no data field.
    const std::string body = "do=tmService&mode=get&key=" + Game::requestKey(*ctx);
    download();
    ASSERT_EQ(requestsOf("get").size(), 1u);
    EXPECT_EQ(requestsOf("get")[0], head(body.size()) + body);
    EXPECT_EQ(lastBox(), "netGet.ok");
    EXPECT_STREQ(ctx->gameState.nickname, "Bob");
    EXPECT_EQ(ctx->statistics.quads, 42u);
    EXPECT_EQ(ctx->gameState.saveId, 7u);
    EXPECT_EQ(saveDate(), "20261212103000");
    // Back on PreloadStart, the game starts up again with the downloaded save.
    EXPECT_EQ(ctx->screen, GameScreen::PreloadStart);
}

// Nothing stored online for the nickname: a save with progress stays, from
// the menu as on a first run, and the box says why; it is then not saved
// online (a date of another time or nickname is dropped) but may be uploaded,
// keeping the number by which the service orders a nickname's uploads. Only
// a first run's save without progress starts fresh under the nickname.
TEST_F(SaveTransferTest, DownloadOfNoStoredSaveNeverDropsProgress)
{
    // Only a first run with no progress starts fresh; the other cases keep the local save, with a
    // saveId of 0 raised to 1 and 5 kept.
    struct Case {
        bool firstRun;
        bool progress;
        uint32_t saveId;  // before, and after when the save stays
        bool fresh;
    } cases[] = {
        {false, true, 0, false},
        {false, true, 5, false},
        {false, false, 0, false},
        {true, true, 0, false},
        {true, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.firstRun ? "first run" : "menu") + (c.progress ? ", progress" : ", none"));
        Game::resetSave(*ctx);
        std::strcpy(ctx->gameState.nickname, "Alice");
        std::strcpy(ctx->gameState.language, "en");
        ctx->gameState.lastRequestTime = 0;
        ctx->statistics.runningSeconds = 100;
        // This 2025 date must come out as 14 NULs in the cases that keep the save, since nothing
        // is saved online.
        std::memcpy(ctx->gameState.saveDate, "20250505050505", 14);
        ctx->gameState.saveId = c.saveId;
        if (c.progress)
            ctx->statistics.quads = 9;
        // The file is written first so the test can prove the download leaves it untouched.
        Game::writeSave(*ctx);
        const std::string before = TempDir::read(Game::saveFilePath());
        // Download is set by hand, so a screen still on Download afterwards shows no start-up was
        // begun.
        ctx->screen = GameScreen::Download;
        answer("get", framed("empty:" + servicePayload("..20261212103000..")));
        // downloadFirstSave is the first-run path; download() is the menu's.
        if (c.firstRun)
            runToEnd("the first download to end", [&](bool first) { return Game::downloadFirstSave(*ctx, first); });
        else
            download();
        EXPECT_STREQ(ctx->gameState.nickname, "Alice");
        EXPECT_STREQ(ctx->gameState.language, "en");
        // std::max gives 1 for a saveId of 0 and leaves 5 as it was.
        EXPECT_EQ(ctx->gameState.saveId, std::max(c.saveId, 1u));
        if (c.fresh) {
            EXPECT_EQ(lastBox(), "netGet.ok");
            EXPECT_EQ(ctx->statistics.runningSeconds, 0u);
            EXPECT_EQ(ctx->gameState.identitySet, 1);
            EXPECT_EQ(saveDate(), "20261212103000");
            EXPECT_EQ(ctx->screen, GameScreen::PreloadStart);
        } else {
            EXPECT_EQ(lastBox(), "netGet.empty");
            EXPECT_EQ(ctx->statistics.quads, c.progress ? 9u : 0u);
            EXPECT_EQ(ctx->statistics.runningSeconds, 100u);
            EXPECT_EQ(saveDate(), std::string(14, '\0')) << "nothing is saved online";
            EXPECT_TRUE(TempDir::read(Game::saveFilePath()) == before) << "the file waits for the menu's save";
            EXPECT_EQ(ctx->screen, GameScreen::Download) << "no start-up again";
        }
    }
}

// A successful download is installed even where "save.bin" cannot take it:
// the record in memory is the downloaded one, and a damaged file the game
// could not keep aside is still not written over.
TEST_F(SaveTransferTest, DownloadIsInstalledWhereTheFileCannotTakeIt)
{
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged file that cannot be kept" : "file that cannot be replaced");
        TempDir folder;
        Game::setSaveFolder(folder.file(""));
        const std::string path = Game::saveFilePath();
        // A directory with a file inside at the .bad path keeps the damaged file from being moved
        // aside, so loading leaves it in place.
        if (damaged) {
            TempDir::write(path, "damaged");
            std::filesystem::create_directories(path + ".bad/inside");
            Game::loadSaveFile(*ctx);  // kept where it is, defaults in memory
        } else {
            Game::resetSave(*ctx);
            std::strcpy(ctx->gameState.nickname, "Alice");
            Game::writeSave(*ctx);
            // A directory named .new stops a new file being made, so the written save cannot be
            // replaced.
            std::filesystem::create_directory(path + ".new");  // no new file can be made
        }
        // The file's bytes before the download, compared at the end.
        const std::string file = TempDir::read(path);

        GameContext online;
        Game::resetSave(online);
        std::strcpy(online.gameState.nickname, "Bob");
        online.statistics.quads = 42;
        online.gameState.saveId = 7;
        std::string record;
        Game::serializeSave(online, record, true);
        ctx->gameState.lastRequestTime = 0;
        answer("get", framed("ok:" + servicePayload("..20261212103000" + record + "..")));
        download();
        EXPECT_EQ(lastBox(), "netGet.ok");
        EXPECT_STREQ(ctx->gameState.nickname, "Bob");
        EXPECT_EQ(ctx->statistics.quads, 42u);
        EXPECT_EQ(ctx->gameState.saveId, 7u);
        EXPECT_EQ(saveDate(), "20261212103000");
        EXPECT_TRUE(TempDir::read(path) == file) << "the file stays as it was";
        // Each round's folder is a TempDir that goes away at the loop's end, so the fixture's save
        // folder is set back first.
        Game::setSaveFolder(saveDir.file(""));
    }
}

// After a download from the menu the game starts up again in the theme of
// the downloaded save: its pack is open and the preload runs from the start.
TEST_F(SaveTransferTest, DownloadFromTheMenuReloadsInTheDownloadedTheme)
{
    TempDir packs;
    ASSERT_TRUE(copyBuiltPack(packs, 1));
    ASSERT_TRUE(copyBuiltPack(packs, 3));
    Game::setPackFolder(packs.file(""));
    // The record carries the Themes feature flag with theme pack 3; the context then goes back to
    // theme 1, the other copied pack.
    ctx->statistics.featureFlags[valueOf(Feature::Themes) - 1] = 1;
    ctx->gameState.themePack = 3;
    std::string record;
    Game::serializeSave(*ctx, record, true);
    ctx->gameState.themePack = 1;
    ASSERT_FALSE(Game::loadThemeResource(*ctx, "", true));  // the game runs in theme 1

    answer("get", framed("ok:" + servicePayload("..20261212103000" + record + "..")));
    downloadFromTheMenu();
    EXPECT_EQ(lastBox(), "netGet.ok");
    EXPECT_EQ(ctx->gameState.themePack, 3);
    EXPECT_EQ(ctx->screen, GameScreen::PreloadStart) << "the start-up runs again";
    std::string id;
    // The open theme pack's id entry must match pack 3's id text.
    EXPECT_TRUE(ctx->themeReader.readEntry("id", id));
    EXPECT_EQ(id, Game::packIdText(3)) << "the downloaded theme's pack is the one read";
    // The pack folder is cleared so later tests do not read these packs.
    Game::setPackFolder("");
}

// The downloaded save's language is the one the game speaks from then on.
TEST_F(SaveTransferTest, DownloadFromTheMenuSpeaksTheDownloadedLanguage)
{
    TempDir packs;
    // Pack 0 holds the texts, so boxes show real text in the game's language here rather than text
    // keys.
    ASSERT_TRUE(copyBuiltPack(packs, 0));
    Game::setPackFolder(packs.file(""));
    // Three bytes copy the NUL along with the code.
    std::memcpy(ctx->gameState.language, "en", 3);
    std::string record;
    Game::serializeSave(*ctx, record, true);
    std::memcpy(ctx->gameState.language, "fr", 3);
    // The French text is read before the download, to show afterwards that the text now differs.
    const std::string french = Game::text(*ctx, "netGet.ok");

    answer("get", framed("ok:" + servicePayload("..20261212103000" + record + "..")));
    downloadFromTheMenu();
    EXPECT_STREQ(ctx->gameState.language, "en");
    EXPECT_EQ(lastBox(), "Your save has been downloaded.");
    EXPECT_NE(Game::text(*ctx, "netGet.ok"), french);
    Game::setPackFolder("");
}

// The server message under the menu's tips speaks the game's language: a
// download that brings another language asks for it again in that one.
TEST_F(SaveTransferTest, DownloadThatChangesTheLanguageAsksForTheServerMessageInIt)
{
    struct Case {
        const char* before;
        const char* after;
        const char* message;
    } cases[] = {{"fr", "en", "Hello"}, {"en", "fr", "Bonjour"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " to " + c.after);
        // Clearing the host and message makes discoverService and fetchServerMessage fetch the
        // message in the before language, which must differ from the after one.
        ctx->serviceHost.clear();
        ctx->serverMessage.clear();
        std::strcpy(ctx->gameState.language, c.after);
        std::string record;
        Game::serializeSave(*ctx, record, true);
        std::strcpy(ctx->gameState.language, c.before);
        Game::discoverService(*ctx);
        Game::fetchServerMessage(*ctx);
        // So equality after the download can only come from a new request in the new language.
        ASSERT_NE(ctx->serverMessage, c.message);

        // Zeroed, so the second case is not refused by the eleven-second rule.
        ctx->gameState.lastRequestTime = 0;
        answer("get", framed("ok:" + servicePayload("..20261212103000" + record + "..")));
        downloadFromTheMenu();
        EXPECT_EQ(lastBox(), "netGet.ok");
        EXPECT_STREQ(ctx->gameState.language, c.after);
        EXPECT_EQ(ctx->serverMessage, c.message);
    }
}

TEST_F(SaveTransferTest, DownloadAnswersThatKeepTheLocalSave)
{
    ctx->statistics.quads = 9;
    // 1584 bytes, a record's size, in cipher form: it deciphers but is no valid record.
    std::string damaged = servicePayload(std::string(1584, 'x'));  // deciphers, but no valid record
    struct Case {
        std::string answer;
        std::string box;
    } cases[] = {
        {framed("ok:" + servicePayload("..20261212103000..")), "netGet.noService"},  // 18 bytes
        {framed("empty:" + servicePayload("..20261212103000...")), "netGet.noService"},
        {framed("dataError"), "netGet.noService"},
        {framed("userError"), "net.userError"},
        {framed("userCGU"), "net.userCGU"},
        {framed("ok:" + servicePayload("..20261212103000*not base64*..")), "netGet.noService"},
        {framed("ok:" + servicePayload("..20261212103000" + damaged + "..")), "netGet.noService"},
        {framed("ok:" + servicePayload("..20261212103000" + servicePlain("short") + "..")), "netGet.noService"},
        {ServiceServer::http("]=-ok-=["), "netGet.noService"},
    };
    for (const Case& c : cases) {
        ctx->gameState.lastRequestTime = 0;
        answer("get", c.answer);
        download();
        EXPECT_EQ(lastBox(), c.box) << c.answer.substr(0, 80);
        // quads stays 9 in every case: the local save is kept.
        EXPECT_EQ(ctx->statistics.quads, 9u) << c.answer.substr(0, 80);
        EXPECT_STREQ(ctx->gameState.nickname, "Alice");
    }
}

TEST_F(SaveTransferTest, NoServiceHostEndsSilentlyAndAClosedPortReports)
{
    // The environment names a port where nothing listens, yet this upload returns false with no
    // box at all.
    setenv("TMELQUIST_SERVICE_HOST", "127.0.0.1:1", 1);  // nothing listens there
    EXPECT_FALSE(Game::uploadSave(*ctx, true));
    EXPECT_EQ(Platform::scriptedView().boxes, 0);

    // Given a host directly, the download tries it and reports net.connectError under the download
    // title.
    ctx->serviceHost = "127.0.0.1:1";
    ctx->serverMessage = "held";
    EXPECT_FALSE(Game::downloadSave(*ctx, true));
    EXPECT_EQ(lastBox(), "net.connectError");
    EXPECT_EQ(Platform::scriptedView().boxCaption, "netGet.title");
}

} // namespace
