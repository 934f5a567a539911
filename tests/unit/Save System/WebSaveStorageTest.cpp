/*
 * Checks the storage that keeps save documents as text in Prefs. A save name is stored under that
 * name with json_ in front, and a text that cannot be parsed is copied to a dated backup key
 * before a fresh document replaces it.
 */
#include "Save System/WebSaveStorage.h"

#include <gtest/gtest.h>

#include "unit/Save System/SaveFixture.h"

using namespace eng;

namespace {

using WebSaveStorageTest = SaveFixture;

TEST_F(WebSaveStorageTest, KeepsTheDocumentUnderItsKeyAndCreatesItWhenMissing) {
    WebSaveStorage storage;
    EXPECT_FALSE(storage.Exists("save"));
    EXPECT_EQ(storage.GetSaveAsJson("save"), std::nullopt);
    EXPECT_TRUE(w.log().Contains(LogType::Error, "No stored save save"));

    auto fresh = std::make_shared<SaveData>(registry);
    fresh->currentAct = 2;
    auto loaded = storage.LoadCreate("save", fresh);
    EXPECT_EQ(loaded->currentAct, 2);
    EXPECT_TRUE(Prefs::HasKey("json_save"));
    EXPECT_EQ(storage.GetSaveAsJson("save"), fresh->ToJson());

    // Written through to the store's file: a restart reads it back.
    Prefs::Reload();
    std::shared_ptr<SaveData> again;
    ASSERT_TRUE(storage.TryLoad("save", again));
    EXPECT_EQ(again->ToJson(), fresh->ToJson());
}

TEST_F(WebSaveStorageTest, AnUnreadableTextIsKeptAsideAndAFreshDocumentStored) {
    Prefs::SetString("json_save", "{ broken");
    WebSaveStorage storage;
    auto fresh = std::make_shared<SaveData>(registry);
    auto loaded = storage.LoadCreate("save", fresh);
    // The pointers are equal: LoadCreate returns the very document it was given, not a copy.
    EXPECT_EQ(loaded, fresh);
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Failed to load save save: "));
    // The date in the key comes from the test world's clock, which is why it can be spelled out
    // here.
    EXPECT_EQ(Prefs::GetString("json_save.2026-01-02_03-04-05.bak"), "{ broken");
    EXPECT_EQ(Prefs::GetString("json_save"), fresh->ToJson());

    // An empty text reads as nothing stored, and is replaced.
    Prefs::SetString("json_save", "");
    std::shared_ptr<SaveData> none;
    EXPECT_FALSE(storage.TryLoad("save", none));
    // A null fallback is allowed; LoadCreate then makes a document of its own.
    EXPECT_NE(storage.LoadCreate("save", nullptr), nullptr);
    EXPECT_EQ(Prefs::GetString("json_save.2026-01-02_03-04-05.1.bak"), "");
    EXPECT_EQ(storage.SyncFromCloud("save"), std::nullopt);
}

}  // namespace
