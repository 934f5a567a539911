// The local games service's saved games: one file per saved game in its folder, written whole or not
// at all, read back only when whole, on a background thread; names are never paths.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/backends/null/TestWorld.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "engine/services/GamesService.h"
#include "engine/services/Services.h"

using namespace eng;

namespace {

// The order of the members matters: the folder path is made from the world's data path and the
// service from the folder, and the service is destroyed before the world.
struct LocalSavedGamesTest : ::testing::Test {
    TestWorld w;
    std::string folder = Files::Join(w.DataPath(), "Synced Folder");
    LocalGamesService service{folder};

    // Waits for the background file work and not for a frame, so the future must be ready without
    // the engine being stepped.
    template <class T>
    T Wait(Future<T> f) {
        service.WaitForFileWork();
        EXPECT_TRUE(f.IsReady());
        return f.Get();
    }
    // Expects success itself, so a test of refused names has to call the service directly.
    SavedGameMetadata Open(const std::string& name) {
        auto r = Wait(service.OpenSavedGame(name));
        EXPECT_EQ(r.status, SavedGameStatus::Success);
        return r.value;
    }
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        for (const auto& m : Wait(service.FetchAllSavedGames()).value) names.push_back(m.fileName);
        return names;
    }
};

TEST_F(LocalSavedGamesTest, ACommitIsListedAndReadsBackWithItsDescription) {
    EXPECT_TRUE(Listed().empty()) << "no folder yet";
    SavedGameMetadata opened = Open("save");
    EXPECT_EQ(Wait(service.ReadSavedGameData(opened)).value, "") << "a new saved game holds nothing";
    // The length is given because the text has a zero byte in it, at which a plain conversion
    // would stop. The literal's 17 bytes plus its closing zero make 18, so the data also ends in a
    // zero.
    const std::string bytes = std::string("{\"a\": 1}\n\0binary\xff", 18);
    EXPECT_EQ(Wait(service.CommitSavedGame(opened, "Saved 2026-01-02 03:04:05", bytes)),
              SavedGameStatus::Success);
    EXPECT_EQ(Listed(), std::vector<std::string>{"save"});
    SavedGameMetadata again = Open("save");
    EXPECT_EQ(again.description, "Saved 2026-01-02 03:04:05");
    auto read = Wait(service.ReadSavedGameData(again));
    EXPECT_EQ(read.status, SavedGameStatus::Success);
    EXPECT_EQ(read.value, bytes);
    // Only the saved game's file lies in the folder: no temporary file is left behind.
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"save.savedgame"});
}

TEST_F(LocalSavedGamesTest, ATornOrPaddedFileIsNotTakenAsTheSavedGame) {
    SavedGameMetadata opened = Open("save");
    ASSERT_EQ(Wait(service.CommitSavedGame(opened, "d", "0123456789")), SavedGameStatus::Success);
    const std::string path = Files::Join(folder, "save.savedgame");
    // Takes the file as the service wrote it; the damaged forms are made from this copy, not from
    // one another.
    const std::string whole = Files::ReadText(path).value();
    // Three bytes cut from the end, two added, no saved game at all, and the first ten bytes
    // alone.
    for (const std::string& damaged :
         {whole.substr(0, whole.size() - 3), whole + "xx", std::string("garbage"), whole.substr(0, 10)}) {
        ASSERT_TRUE(Files::WriteText(path, damaged));
        // Opening a damaged file still succeeds; the damage shows when the data is read, as an
        // error with no partial text.
        auto read = Wait(service.ReadSavedGameData(Open("save")));
        EXPECT_EQ(read.status, SavedGameStatus::InternalError);
        EXPECT_EQ(read.value, "");
    }
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Local games service: the saved game save is damaged"));
}

TEST_F(LocalSavedGamesTest, NamesThatAreNotPlainAreRefusedAndOversizedDataIsNotWritten) {
    for (const std::string name : {"../escape", "a/b", "", ".hidden", "x\\y", "name\n"}) {
        SCOPED_TRACE(name);
        auto r = Wait(service.OpenSavedGame(name));
        EXPECT_EQ(r.status, SavedGameStatus::BadInputError);
        // Built by hand rather than returned by an open, so the commit has to check the name on
        // its own.
        SavedGameMetadata forged{name, "", 0, true};
        EXPECT_EQ(Wait(service.CommitSavedGame(forged, "", "x")), SavedGameStatus::BadInputError);
    }
    // The saved games' folder lies directly in the data folder, so "../escape" would have landed
    // here had it been used as a path.
    EXPECT_FALSE(Files::Exists(Files::Join(w.DataPath(), "escape.savedgame")));
    // Files in the folder that are not plainly named saved games are not listed.
    Files::CreateDirectories(folder);
    // This one has the right ending but a hidden name; the next has a plain name but the wrong
    // ending.
    Files::WriteText(Files::Join(folder, ".x.savedgame"), "");
    Files::WriteText(Files::Join(folder, "notes.txt"), "");
    EXPECT_TRUE(Listed().empty());
    // One byte over the limit, the smallest size that must be refused.
    std::string big(static_cast<size_t>(LocalGamesService::MAX_SAVED_GAME_BYTES) + 1, 'x');
    EXPECT_EQ(Wait(service.CommitSavedGame(Open("save"), "", big)), SavedGameStatus::BadInputError);
    // Opening "save" and having its commit refused leaves no entry: an open alone does not make a
    // saved game.
    EXPECT_TRUE(Listed().empty());
}

TEST_F(LocalSavedGamesTest, TheShippedServiceUsesTheCloudFolderPreferenceOrCloudInTheDataFolder) {
    Services::Reset();
    auto* local = dynamic_cast<LocalGamesService*>(&Services::GamesService());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->Folder(), Files::Join(w.DataPath(), "Cloud"));
    Prefs::SetString(LocalGamesService::CLOUD_FOLDER_PREF, folder);
    // The service has already been made with the default folder, so it is dropped for the next
    // call to make one that reads the preference.
    Services::Reset();
    local = dynamic_cast<LocalGamesService*>(&Services::GamesService());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->Folder(), folder);
    Prefs::DeleteKey(LocalGamesService::CLOUD_FOLDER_PREF);
}

TEST(FileUrl, EveryByteThatCouldEndOrBendThePathIsEscaped) {
    EXPECT_EQ(Files::FileUrl("/home/ada/.local/share/Tarnwick/Scratch Table/BugReports"),
              "file:///home/ada/.local/share/Tarnwick/Scratch%20Table/BugReports");
    EXPECT_EQ(Files::FileUrl("/tmp/a#b?c%d&e;f'g\"h`i$j"),
              "file:///tmp/a%23b%3Fc%25d%26e%3Bf%27g%22h%60i%24j");
    // Outside ASCII each byte is escaped by itself: the two UTF-8 bytes of one letter become two
    // escapes with capital hex digits.
    EXPECT_EQ(Files::FileUrl("/tmp/\xc3\xa9"), "file:///tmp/%C3%A9");
}

}  // namespace
