/*
 * Checks the file storage against real files in the test world's data folder: what a load returns,
 * what stays on disk and what is logged. The common pattern is to plant a file, call LoadCreate or
 * Save, then compare the folder listing and the exact text. Two rules run through the tests: a
 * failed save leaves the previous file as it was, and a file that cannot be read is renamed, not
 * lost. The world's frozen clock makes backup names predictable, and the log has to be cleared
 * between cases that share one world.
 */
#include "Save System/FileSystemSaveStorage.h"

#include <gtest/gtest.h>

#include "unit/Save System/SaveFixture.h"

using namespace eng;

namespace {

using FileSystemSaveStorageTest = SaveFixture;

// The fixed clock of the test world, as the backup stamp (frozen clocks read as UTC).
const std::string STAMP = "2026-01-02_03-04-05";

TEST_F(FileSystemSaveStorageTest, FirstStartWritesTheNewDocumentAndLeavesNoTemporaryFile) {
    FileSystemSaveStorage storage;
    EXPECT_FALSE(storage.Exists("save"));
    auto fresh = std::make_shared<SaveData>(registry);
    auto loaded = storage.LoadCreate("save", fresh);

    // Compares pointers: with no file to read, the very document passed in comes back, not a copy.
    EXPECT_EQ(loaded, fresh);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"save.json"});
    EXPECT_EQ(ReadSave(), fresh->ToJson());
    EXPECT_FALSE(w.log().Contains(LogType::Error, ""));

    // And it reads back as the same document.
    std::shared_ptr<SaveData> again;
    ASSERT_TRUE(storage.TryLoad("save", again));
    EXPECT_EQ(again->ToJson(), fresh->ToJson());
}

TEST_F(FileSystemSaveStorageTest, AStoredDocumentLoadsAsStoredAndIsNotRewritten) {
    WriteSave(StoredDocument(3, 12345));
    std::string before = ReadSave();
    FileSystemSaveStorage storage;
    auto loaded = storage.LoadCreate("save", std::make_shared<SaveData>(registry));
    EXPECT_EQ(loaded->currentAct, 3);
    EXPECT_EQ(loaded->GetMoney(), 12345);
    // Compares the text itself, so a rewrite with the same values in another layout would show as
    // well.
    EXPECT_EQ(ReadSave(), before);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"save.json"});
}

TEST_F(FileSystemSaveStorageTest, AnUnreadableFileIsMovedAsideWithItsDateAndAFreshOneTakesItsPlace) {
    struct Case {
        const char* what;
        std::string text;
        const char* logged;  // the error line, or empty for a load that fails silently
    };
    // Cutting a valid document after 200 characters leaves its outer brace open, as an interrupted
    // write would.
    const std::string half = StoredDocument(2, 50).substr(0, 200);
    const std::vector<Case> cases{
        {"half a JSON object", half,
         "Failed to load save save: the save text is not valid JSON (parse error at line "},
        // Deep enough to take the stack down if it reached the parser: refused like any damaged file.
        {"nested 50,000 deep",
         "{\"a\": " + std::string(50000, '[') + std::string(50000, ']') + ", \"currentAct\": 2}",
         "Failed to load save save: the save text is nested deeper than 64 levels"},
        {"an empty file", "", "Failed to load save save: the file is empty"},
        {"only whitespace", " \n\t\n", "Failed to load save save: the file is empty"},
        {"a JSON array", "[1, 2]", "Failed to load save save: the save text is array, not an object"},
        {"a wrong member type", R"({"currentAct": "three"})",
         "Failed to load save save: \"currentAct\" must be"},
        {"the literal null", "null", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty folder: the stamp is the same every time, so a backup left by
        // the case before would push this one to a numbered name.
        std::filesystem::remove_all(w.DataPath());
        std::filesystem::create_directories(w.DataPath());
        w.log().Clear();
        WriteSave(c.text);

        FileSystemSaveStorage storage;
        auto fresh = std::make_shared<SaveData>(registry);
        auto loaded = storage.LoadCreate("save", fresh);

        EXPECT_EQ(loaded, fresh);
        const std::string backup = "save.json." + STAMP + ".bak";
        EXPECT_EQ(DataFiles(), (std::vector<std::string>{"save.json", backup}));
        // The damaged text must survive byte for byte. The fallback differs from every case's
        // text; an empty fallback would let a missing backup pass in the empty file case.
        EXPECT_EQ(Files::ReadText(Files::Join(w.DataPath(), backup)).value_or("<missing>"), c.text);
        EXPECT_EQ(ReadSave(), fresh->ToJson());
        // The failure is logged before the file is moved, and the move itself is logged.
        auto entries = w.log().Entries();
        // Index of the first log entry that contains the text, or -1 if there is none.
        auto at = [&](const std::string& text) {
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].message.find(text) != std::string::npos) return static_cast<int>(i);
            return -1;
        };
        int moved = at("Moved the unreadable save aside to ");
        EXPECT_GE(moved, 0);
        if (*c.logged) {
            EXPECT_TRUE(w.log().Contains(LogType::Error, c.logged));
            // An absent error line gives -1, which is below any real index and would pass here, so
            // the check above has to establish that the line exists.
            EXPECT_LT(at(c.logged), moved);
        }
        EXPECT_FALSE(w.log().Contains("Could not move corrupted file"));
    }
}

TEST_F(FileSystemSaveStorageTest, ATakenBackupNameGetsACounterSoNoDamagedFileIsOverwritten) {
    FileSystemSaveStorage storage;
    // Each round damages the fresh file that the round before put in place. With the clock frozen
    // all three want the same backup name: round 0 gets it plain, round 1 gets ".1" and round 2
    // gets ".2".
    for (int i = 0; i < 3; ++i) {
        WriteSave("{ damaged " + std::to_string(i));
        storage.LoadCreate("save", std::make_shared<SaveData>(registry));
    }
    const std::string base = "save.json." + STAMP;
    // The listing is in character order, so the numbered names come before the plain one although
    // that was made first: '1' and '2' sort before the 'b' of "bak".
    EXPECT_EQ(DataFiles(),
              (std::vector<std::string>{"save.json", base + ".1.bak", base + ".2.bak", base + ".bak"}));
    EXPECT_EQ(Files::ReadText(Files::Join(w.DataPath(), base + ".bak")), "{ damaged 0");
    EXPECT_EQ(Files::ReadText(Files::Join(w.DataPath(), base + ".1.bak")), "{ damaged 1");
    EXPECT_EQ(Files::ReadText(Files::Join(w.DataPath(), base + ".2.bak")), "{ damaged 2");
    EXPECT_FALSE(w.log().Contains("Could not move corrupted file"));
}

TEST_F(FileSystemSaveStorageTest, AFailedWriteKeepsThePreviousFileAndRemovesTheTemporaryOne) {
    WriteSave(StoredDocument(2, 77));
    const std::string before = ReadSave();

    FileSystemSaveStorage storage;
    // A disk that fills up half-way through the temporary file.
    storage.writer = [](const std::string& path, const std::string& text, std::string* error) {
        // Half the text really lands on disk, so the storage has something to remove once the
        // writer reports failure.
        Files::WriteText(path + ".tmp", text.substr(0, text.size() / 2));
        *error = "No space left on device";
        // False together with the error text is how a writer reports failure; Save logs that text
        // and returns false itself.
        return false;
    };
    SaveData changed(registry);
    changed.currentAct = 5;
    EXPECT_FALSE(storage.Save("save", changed));

    EXPECT_TRUE(w.log().Contains(LogType::Error, "Save failed: No space left on device"));
    EXPECT_EQ(ReadSave(), before);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"save.json"});
}

TEST_F(FileSystemSaveStorageTest, AWriteTheFileSystemRefusesKeepsNothingBehind) {
    // The real writer against a path it cannot replace: "save.json" is a folder with a file in it.
    std::filesystem::create_directories(SavePath());
    // The file inside matters: a folder that is not empty cannot be replaced by a rename, whatever
    // rights the test runs with.
    Files::WriteText(Files::Join(SavePath(), "keep"), "x");
    FileSystemSaveStorage storage;
    EXPECT_FALSE(storage.Save("save", SaveData(registry)));
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Save failed: cannot replace "));
    EXPECT_FALSE(Files::Exists(SavePath() + ".tmp"));
    EXPECT_EQ(Files::ReadText(Files::Join(SavePath(), "keep")), "x");
}

TEST_F(FileSystemSaveStorageTest, AKillBetweenTheTemporaryFileAndTheRenameLeavesThePreviousSaveLoadable) {
    FileSystemSaveStorage storage;
    SaveData previous(registry);
    previous.currentAct = 2;
    ASSERT_TRUE(storage.Save("save", previous));

    // The process dies after writing part of the next save's temporary file, before the rename.
    SaveData next(registry);
    next.currentAct = 4;
    // Sets up by hand what such a kill leaves: a complete act 2 save beside the first 100
    // characters of an act 4 one. The load has to read the save and pay no attention to the
    // temporary file.
    Files::WriteText(SavePath() + ".tmp", next.ToJson().substr(0, 100));

    // A new storage object plays the next start, so nothing held in memory by the first can help
    // the load.
    FileSystemSaveStorage restarted;
    auto loaded = restarted.LoadCreate("save", std::make_shared<SaveData>(registry));
    EXPECT_EQ(loaded->currentAct, 2);
    EXPECT_FALSE(w.log().Contains("Failed to load save"));

    // The next save replaces the leftover temporary file and the save itself.
    ASSERT_TRUE(restarted.Save("save", next));
    EXPECT_EQ(ReadSave(), next.ToJson());
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"save.json"});
}

TEST_F(FileSystemSaveStorageTest, GetSaveAsJsonGivesTheTextAsStoredOrNoneWhenMissing) {
    FileSystemSaveStorage storage;
    EXPECT_EQ(storage.GetSaveAsJson("save"), std::nullopt);
    EXPECT_TRUE(w.log().Contains(LogType::Error, "No stored save save to read"));

    // Parsing and writing again could lose the spacing, the unknown member or the last zero of
    // 1.50, so equal text shows that the file is handed over without passing through a SaveData.
    const std::string text = "{\n  \"currentAct\": 4, \"unknown\": [1.50]\n}";  // not even our own form
    WriteSave(text);
    EXPECT_EQ(storage.GetSaveAsJson("save"), text);
}

TEST_F(FileSystemSaveStorageTest, SaveDirectoryAndCompactTextRoundTrip) {
    FileSystemSaveStorage storage;
    // Nothing in the test creates these two folder levels; Save has to do it.
    storage.saveDirectory = "Saves/Slot 1";
    storage.prettyPrint = false;
    SaveData d(registry);
    // Spaces and quotes inside strings catch a compact form made by stripping whitespace from the
    // finished text: the line breaks must go, but the double space has to stay.
    d.dialoguesPlayed = {"a \"quoted\" id", "with  two spaces"};
    d.layerOne.tableItemSaves.emplace_back("Lucky Seven");
    ASSERT_TRUE(storage.Save("save", d));

    const std::string path = Files::Join(w.DataPath(), "Saves/Slot 1/save.json");
    std::string text = Files::ReadText(path).value_or("");
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("\"with  two spaces\""), std::string::npos);
    std::shared_ptr<SaveData> loaded;
    ASSERT_TRUE(storage.TryLoad("save", loaded));
    EXPECT_EQ(loaded->ToJson(), d.ToJson());
}

TEST_F(FileSystemSaveStorageTest, NamesThatLeaveTheDataFolderAreRefused) {
    // Where "../escaped" would end up once the extension is added: right beside the data folder.
    const std::string outside =
        Files::Join(std::filesystem::path(w.DataPath()).parent_path().string(), "escaped.json");
    // The backslash is refused too, although on Linux it is an ordinary character in a file name,
    // so the same names are valid on every platform.
    for (const std::string name : {"../escaped", "a/b", "", "..", "x\\y"}) {
        SCOPED_TRACE(name);
        w.log().Clear();
        FileSystemSaveStorage storage;
        EXPECT_FALSE(storage.Save(name, SaveData(registry)));
        EXPECT_FALSE(storage.Exists(name));
        EXPECT_TRUE(w.log().Contains(LogType::Error, "it must be a plain file name"));
        // A document still comes back, unsaved.
        EXPECT_NE(storage.LoadCreate(name, nullptr), nullptr);
    }
    FileSystemSaveStorage storage;
    // The folder setting is checked as well as the name: "save" is a good name, but this folder
    // leads out of the data folder.
    storage.saveDirectory = "../up";
    EXPECT_FALSE(storage.Save("save", SaveData(registry)));
    EXPECT_FALSE(Files::Exists(outside));
    // Checked once at the end, so it covers the Save and LoadCreate calls for all five names as
    // well as the folder case.
    EXPECT_TRUE(DataFiles().empty());
}

}  // namespace
