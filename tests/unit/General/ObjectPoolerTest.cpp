/*
 * Takes ObjectPooler through its whole cycle: CreatePool fills a queue per component type from a
 * template, Get activates an instance and places it, and Return deactivates it and queues it
 * again. The fixture counts template runs, which tells a reused instance from a newly built one.
 * Other tests cover an empty queue, a double return, an instance destroyed while queued, a missing
 * pool and a template lacking the component. Tests that expect an object to be destroyed step the
 * world before they check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "General/ObjectPooler.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"

using eng::GameObject;
using eng::Vec3;

// Types outside any namespace so the log lines show their plain names.
class PoolTestCoin : public eng::Component {};
class PoolTestOther : public eng::Component {};

namespace {

struct PoolFixture : ::testing::Test {
    eng::TestWorld w;
    ObjectPooler* pooler = nullptr;
    int built = 0;

    void SetUp() override {
        w.EmptyScene();
        GameObject* go = GameObject::Create("Pooler");
        // Off the origin, so that a world position and one relative to the pooler differ.
        go->transform().SetPosition(Vec3(10, 0, 0));
        pooler = go->AddComponent<ObjectPooler>();
    }
    // The returned function holds this, so it counts into the running fixture and must not outlive
    // it.
    eng::TemplateBuilder CoinBuilder() {
        return [this](GameObject* parent) {
            ++built;
            GameObject* coin = GameObject::Create("Coin", parent);
            coin->AddComponent<PoolTestCoin>();
            return coin;
        };
    }
};

}  // namespace

TEST_F(PoolFixture, CreatesInactiveInstancesUnderThePooler) {
    pooler->CreatePool<PoolTestCoin>(CoinBuilder(), 3);
    ASSERT_NE(pooler->GetPool<PoolTestCoin>(), nullptr);
    EXPECT_EQ(pooler->GetPool<PoolTestCoin>()->QueuedCount(), 3u);
    EXPECT_EQ(built, 3);
    ASSERT_EQ(pooler->gameObject()->children().size(), 3u);
    for (auto& child : pooler->gameObject()->children()) EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(ObjectPooler::Current(), pooler);

    // A second CreatePool for the same type changes nothing.
    pooler->CreatePool<PoolTestCoin>(CoinBuilder(), 5);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(pooler->GetPool<PoolTestCoin>()->QueuedCount(), 3u);
}

TEST_F(PoolFixture, GetHandsOutTheOldestAtTheWorldPositionAndReturnQueuesIt) {
    pooler->CreatePool<PoolTestCoin>(CoinBuilder(), 2);
    GameObject* first = pooler->gameObject()->children()[0].get();
    PoolTestCoin* a = pooler->Get<PoolTestCoin>(Vec3(1, 2, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject(), first);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->transform().position(), Vec3(1, 2, 0));  // world, not relative to the pooler at x 10
    EXPECT_EQ(pooler->GetPool<PoolTestCoin>()->QueuedCount(), 1u);

    PoolTestCoin* b = pooler->Get<PoolTestCoin>(Vec3(0, 0, 0));
    // Returned as b then a, the reverse of the order they were taken, so getting b next shows a
    // queue and not a stack.
    pooler->Return(b);
    pooler->Return(a);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(pooler->GetPool<PoolTestCoin>()->QueuedCount(), 2u);
    EXPECT_EQ(pooler->Get<PoolTestCoin>(Vec3(0, 0, 0)), b);  // first in, first out
    EXPECT_EQ(built, 2);
}

TEST_F(PoolFixture, AnEmptyQueueMakesANewInstance) {
    pooler->CreatePool<PoolTestCoin>(CoinBuilder(), 1);
    PoolTestCoin* a = pooler->Get<PoolTestCoin>(Vec3(0, 0, 0));
    PoolTestCoin* extra = pooler->Get<PoolTestCoin>(Vec3(3, 3, 0));
    ASSERT_NE(extra, nullptr);
    EXPECT_NE(extra, a);
    // One from CreatePool and one from the second Get.
    EXPECT_EQ(built, 2);
    EXPECT_EQ(extra->gameObject()->parent(), pooler->gameObject());
    EXPECT_EQ(extra->transform().position(), Vec3(3, 3, 0));
    pooler->Return(a);
    pooler->Return(extra);
    EXPECT_EQ(pooler->GetPool<PoolTestCoin>()->QueuedCount(), 2u);  // one more than its initial size
}

TEST_F(PoolFixture, ReturningTwiceDoesNotHandTheSameInstanceOutTwice) {
    // Starts empty, so the first Get builds the instance and the queue then holds only what is
    // returned.
    pooler->CreatePool<PoolTestCoin>(CoinBuilder(), 0);
    PoolTestCoin* a = pooler->Get<PoolTestCoin>(Vec3(0, 0, 0));
    pooler->Return(a);
    pooler->Return(a);
    EXPECT_EQ(pooler->GetPool<PoolTestCoin>()->QueuedCount(), 1u);
    EXPECT_TRUE(w.log().Contains(eng::LogType::Warning, "returned to its pool twice"));
    EXPECT_EQ(pooler->Get<PoolTestCoin>(Vec3(0, 0, 0)), a);
    // Had the second Return queued it again, this call would give a once more; with the queue
    // empty it builds a new one.
    EXPECT_NE(pooler->Get<PoolTestCoin>(Vec3(0, 0, 0)), a);
}

TEST_F(PoolFixture, AnInstanceDestroyedWhileQueuedIsSkipped) {
    pooler->CreatePool<PoolTestCoin>(CoinBuilder(), 2);
    // Takes away the instance that would be handed out first. Get must pass over it to the second,
    // so the queue ends at 0 and built stays at 2.
    GameObject::Destroy(pooler->gameObject()->children()[0].get());
    w.Step();
    PoolTestCoin* a = pooler->Get<PoolTestCoin>(Vec3(0, 0, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsAlive());
    EXPECT_EQ(pooler->GetPool<PoolTestCoin>()->QueuedCount(), 0u);
    EXPECT_EQ(built, 2);
}

TEST_F(PoolFixture, TemplatesByNameComeFromTheSceneManager) {
    // Registered first, because CreatePool is given only the name and has to find the builder
    // under it.
    w.scenes().RegisterTemplate("Coin", CoinBuilder());
    pooler->CreatePool<PoolTestCoin>("Coin", 2);
    EXPECT_EQ(built, 2);
    PoolTestCoin* coin = pooler->Get<PoolTestCoin>(Vec3(5, 0, 0));
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->gameObject()->name(), "Coin");
}

TEST_F(PoolFixture, WithoutAPoolGetLogsAndReturnDestroys) {
    EXPECT_EQ(pooler->Get<PoolTestCoin>(Vec3(0, 0, 0)), nullptr);
    EXPECT_TRUE(w.log().Contains(eng::LogType::Error,
                                 "Pool for PoolTestCoin not found. Call CreatePool<T>() first."));

    GameObject* stray = GameObject::Create("stray");
    auto* coin = stray->AddComponent<PoolTestCoin>();
    // A weak reference can be tested after the object is gone, whereas coin could not be used
    // then.
    eng::Weak<GameObject> weak(stray);
    pooler->Return(coin);
    EXPECT_TRUE(w.log().Contains(eng::LogType::Error, "No pool exists for type PoolTestCoin"));
    w.Step();
    EXPECT_FALSE(weak);
}

TEST_F(PoolFixture, ATemplateWithoutTheComponentGivesNothing) {
    // The builder attaches PoolTestCoin, not the type asked for, so no instance qualifies, and the
    // later Get must return null and not an object without the component.
    pooler->CreatePool<PoolTestOther>(CoinBuilder(), 1);
    EXPECT_EQ(pooler->GetPool<PoolTestOther>()->QueuedCount(), 0u);
    EXPECT_EQ(pooler->Get<PoolTestOther>(Vec3(0, 0, 0)), nullptr);
    EXPECT_TRUE(w.log().Contains(eng::LogType::Error, "has no PoolTestOther"));
    w.Step();
    EXPECT_TRUE(pooler->gameObject()->children().empty());  // the useless instances are gone
}
