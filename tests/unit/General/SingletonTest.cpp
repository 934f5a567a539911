/*
 * Contrasts two kinds of shared object: one found among the components of the loaded scene, null
 * when there is none, and one built on demand when first read. The second outlives a read and is
 * dropped only by clearing it.
 */
#include <gtest/gtest.h>

#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneSingleton.h"

using namespace eng;

namespace {
struct Manager : SceneSingleton<Manager> {};
struct Service : Singleton<Service> {
    int value = 0;
};
}  // namespace

TEST(SceneSingleton, FindsNothingBeforeTheSceneAndTheNewObjectAfterEachLoad) {
    TestWorld w;
    w.scenes().Register("S", [](Scene&) {
        GameObject* g = GameObject::Create("m");
        g->SetActive(false);  // inactive objects count too
        g->AddComponent<Manager>();
    });
    w.scenes().Register("Empty", [](Scene&) {});
    EXPECT_EQ(Manager::Current(), nullptr);
    EXPECT_EQ(w.engine().ComponentCount(), 0u);  // looking never creates one
    w.LoadScene("S");
    Manager* first = Manager::Current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Manager::Current(), first);
    w.LoadScene("Empty");
    EXPECT_EQ(Manager::Current(), nullptr);
    w.LoadScene("S");
    // Checked for non-null only: the new object may land at the first one's address, so comparing
    // the pointers would prove nothing.
    EXPECT_NE(Manager::Current(), nullptr);
}

TEST(Singleton, CreatesOnFirstReadAndAfterBeingCleared) {
    Service::SetCurrent(nullptr);
    Service::Current().value = 7;
    EXPECT_EQ(Service::Current().value, 7);
    Service::SetCurrent(nullptr);
    // Reading 0 instead of 7 shows that a new instance was built after the clear.
    EXPECT_EQ(Service::Current().value, 0);
    auto replacement = std::make_shared<Service>();
    replacement->value = 3;
    Service::SetCurrent(replacement);
    EXPECT_EQ(Service::Current().value, 3);
    Service::SetCurrent(nullptr);
}
