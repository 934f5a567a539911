// Equipping, unlocking and the skinnable objects of the shipped game scene.
#include "unit/Badge Collection/CollectionFixture.h"

#include <set>
#include <tuple>

#include "General/StaticData.h"
#include "Night Market/CosmeticAnimationUpdater.h"
#include "Night Market/CosmeticData.h"
#include "Night Market/CosmeticManager.h"
#include "Night Market/CosmeticSlots.h"
#include "Night Market/CosmeticSpriteUpdater.h"
#include "Perks/PerkManager.h"
#include "engine/anim/AnimationSet.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace {

std::shared_ptr<eng::Sprite> Named(const std::string& name) {
    const uint8_t px[4] = {255, 255, 255, 255};
    return eng::Sprite::FromTexture(eng::Texture::Create(1, 1, px), name);
}

// An animation set's name without its folder.
std::string Base(const std::string& name) {
    return name.substr(name.rfind('/') + 1);
}

class CosmeticsTest : public CollectionFixture {
protected:
    CosmeticManager* manager = nullptr;
    int events = 0;
    eng::Subscription counting;

    void SetUp() override {
        Boot(R"({"completedChallenges": ["Zero waste"]})");
        manager = CosmeticManager::Current();
        ASSERT_NE(manager, nullptr);
        counting = manager->OnCosmeticsUpdated.Subscribe([this] { ++events; });
    }
    const CosmeticData& Row(const std::string& id) { return *StaticData::Current()->GetCosmeticData(id); }
    eng::GameObject* Object(const std::string& name) {
        for (auto* r : eng::Engine::Instance()->FindAll<eng::SpriteRenderer>(true))
            if (r->gameObject()->name() == name) return r->gameObject();
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
};

TEST_F(CosmeticsTest, EquippingRaisesOneEventPerChangeAndKeepsOneSkinPerType) {
    struct Step {
        const char* id;
        bool equip;
        int events;
        std::vector<std::string> worn;
    };
    const Step steps[] = {
        {"velvet_table", true, 1, {"velvet_table"}},
        {"velvet_table", true, 0, {"velvet_table"}},  // already worn: nothing
        {"cork_mat", true, 1, {"velvet_table", "cork_mat"}},
        {"crimson_table", true, 2, {"cork_mat", "crimson_table"}},  // one off, one on
        {"velvet_table", false, 0, {"cork_mat", "crimson_table"}},  // not worn: nothing
        {"cork_mat", false, 1, {"crimson_table"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.equip ? "equip " : "unequip ") + s.id);
        events = 0;
        if (s.equip)
            manager->EquipCosmetic(Row(s.id));
        else
            manager->UnequipCosmetic(Row(s.id));
        EXPECT_EQ(events, s.events);
        EXPECT_EQ(Save().equippedCosmetics, s.worn);
    }
    events = 0;
    manager->ResetAll();
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(Save().equippedCosmetics.empty());
}

TEST_F(CosmeticsTest, UnlocksFollowTheirChallengeOrTheTicketsMaximumLevel) {
    const std::string ticket = "Pearl Diver";  // ginger_cat
    const int max = PerkManager::GetTicketMaxLevel(ticket);
    struct Case {
        const char* id;
        int level;  // of Pearl Diver
        bool unlocked;
    };
    const Case cases[] = {
        {"velvet_table", 0, true},      // no condition
        {"midnight_table", 0, true},    // Zero waste completed
        {"golden_phone", 0, false},     // Hard mode not completed
        {"tuxedo_cat", 0, false},       // Second wind not completed
        {"ginger_cat", max - 1, false}, // one level short
        {"ginger_cat", max, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " at level " + std::to_string(c.level));
        if (auto* progress = Save().layerOne.ticketProgressionDict.Find(ticket)) progress->level = c.level;
        CosmeticManager::CheckCosmeticsUnlocked();
        EXPECT_EQ(CosmeticManager::IsUnlocked(Row(c.id)), c.unlocked);
    }
    // The skins of the later challenges come with them: Second wind's cat, then Long haul's table.
    for (const auto& [challenge, skin] :
         {std::pair{"Second wind", "tuxedo_cat"}, {"Long haul", "golden_table"}}) {
        SCOPED_TRACE(challenge);
        EXPECT_FALSE(CosmeticManager::IsUnlocked(Row(skin)));
        Save().completedChallenges.push_back(challenge);
        CosmeticManager::CheckCosmeticsUnlocked();
        EXPECT_TRUE(CosmeticManager::IsUnlocked(Row(skin)));
    }
    // A skin whose condition names nothing known stays locked.
    CosmeticData odd("odd_table", "", 1, "No such thing", "never");
    StaticData::Current()->cosmeticData.TryAdd("odd_table", odd);
    CosmeticManager::CheckCosmeticsUnlocked();
    EXPECT_FALSE(CosmeticManager::IsUnlocked(odd));
    EXPECT_EQ(events, 0);  // unlocking raises nothing
}

TEST_F(CosmeticsTest, AssetNamesComeFromTheDefaultsNameOrTheCustomID) {
    struct Case {
        const char* defaultName;
        const char* customID;
        const char* cosmetic;
        const char* asset;
    };
    const Case cases[] = {
        {"Table_Felt", "", "velvet_table", "velvet_table_Felt"},
        {"Coin_Small", "", "gold_coin", "gold_coin_Small"},
        {"Coin_Small_Scratched", "", "gold_coin", "gold_coin_Small"},
        {"Coin_Small", "Big", "Gold_Coin", "gold_Big"},  // the skin, lower-cased
    };
    eng::GameObject* obj = eng::GameObject::Create("Test Skin Object");
    auto* renderer = obj->AddComponent<eng::SpriteRenderer>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultName);
        renderer->sprite = Named(c.defaultName);
        auto* updater = CosmeticSpriteUpdater::AddTo(obj, "coin");
        updater->UpdateData(c.customID);
        EXPECT_EQ(updater->AssetName(c.cosmetic, CosmeticData(c.cosmetic, "", 0, "", "").Skin()), c.asset);
        eng::GameObject::Destroy(updater);
        w.Step();
    }
    w.log().Clear();
    renderer->sprite = Named("Table");
    CosmeticSpriteUpdater::AddTo(obj, "table")->UpdateData("");
    EXPECT_TRUE(w.log().Contains("Original sprite is missing _ and sprite ID, current name is: Table"));
}

// Every object that wears skins is in the scene with the updater its slot names, and a worn skin
// reaches it at once; a skin without the asset leaves the default.
TEST_F(CosmeticsTest, TheScenesSkinnableObjectsAreExactlyTheSlotsAndFollowTheEquippedSkin) {
    std::multiset<std::tuple<std::string, std::string, bool>> found, wanted;
    for (const CosmeticSlot& slot : COSMETIC_SLOTS) wanted.insert({slot.type, slot.defaultAsset, slot.animation});
    // Hidden gadgets wake their updaters when shown; show them all to read their defaults.
    for (const char* name : {"Mundo", "Sticky Mat"})
        if (eng::GameObject* g = Object(name)) g->SetActive(true);
    if (eng::GameObject* mundo = Object("Mundo"))
        if (eng::GameObject* sleep = mundo->Find("Sleep Overlay")) sleep->SetActive(true);
    w.Step();
    for (auto* u : eng::Engine::Instance()->FindAll<CosmeticSpriteUpdater>(true))
        found.insert({u->cosmeticType, u->defaultSprite ? u->defaultSprite->name : std::string("?"), false});
    for (auto* u : eng::Engine::Instance()->FindAll<CosmeticAnimationUpdater>(true))
        found.insert({u->cosmeticType, u->defaultController ? Base(u->defaultController->name) : "?", true});
    EXPECT_EQ(found, wanted);

    eng::SpriteRenderer* handset = Object("Handset")->GetComponent<eng::SpriteRenderer>();
    manager->EquipCosmetic(Row("mint_phone"));
    EXPECT_EQ(handset->sprite->name, "mint_phone_Handset");
    manager->EquipCosmetic(Row("velvet_table"));  // another type: the handset keeps its skin
    EXPECT_EQ(handset->sprite->name, "mint_phone_Handset");
    CosmeticData bare("bare_phone", "", 0, "", "");
    StaticData::Current()->cosmeticData.TryAdd("bare_phone", bare);
    manager->EquipCosmetic(bare);  // no bare_phone_Handset anywhere
    EXPECT_EQ(handset->sprite->name, "Phone_Handset");
}

// The cat's skin is an animation set: the swap carries on in the same state at the same point and
// speed, and Mundo's paw events still reach it.
TEST_F(CosmeticsTest, ACatSkinCarriesOnTheAnimationWhereItWas) {
    eng::GameObject* mundo = Object("Mundo");
    mundo->SetActive(true);
    w.Step();
    eng::Animator* paw = mundo->GetComponent<eng::Animator>();
    paw->speed = 1.3f;
    paw->Advance(0.2f);
    const std::string state = paw->CurrentState();
    const float at = paw->NormalizedTime();
    manager->EquipCosmetic(Row("tuxedo_cat"));
    EXPECT_EQ(Base(paw->animationSet()->name), "tuxedo_cat_Paw");
    EXPECT_EQ(paw->CurrentState(), state);
    EXPECT_FLOAT_EQ(paw->NormalizedTime(), at);
    EXPECT_FLOAT_EQ(paw->speed, 1.3f);
    EXPECT_EQ(mundo->GetComponent<eng::SpriteRenderer>()->sprite->name.rfind("tuxedo_cat_", 0), 0u);
    int downs = 0;
    auto bound = paw->BindEvent("OnMundoArmDown", [&] { ++downs; });
    paw->Advance(0.5f);  // over 0.45 s into the paw
    EXPECT_EQ(downs, 1);
    manager->UnequipCosmetic(Row("tuxedo_cat"));
    EXPECT_EQ(Base(paw->animationSet()->name), "Mundo_Paw");
}

// Without a cosmetic manager nothing can change a skin: an updater shows its default and hears nothing.
TEST(CosmeticUpdaterAlone, WithoutAManagerTheDefaultShows) {
    eng::TestWorld w;
    w.EmptyScene();
    auto save = std::make_shared<SaveData>();
    save->equippedCosmetics = {"velvet_table"};
    SaveData::SetCurrent(save);
    eng::GameObject* obj = eng::GameObject::Create("Felt");
    auto* renderer = obj->AddComponent<eng::SpriteRenderer>();
    auto felt = Named("Table_Felt");
    renderer->sprite = felt;
    auto* updater = CosmeticSpriteUpdater::AddTo(obj, "table");
    w.Step(2);
    EXPECT_EQ(updater->spriteID, "Felt");
    EXPECT_EQ(renderer->sprite, felt);
    SaveData::SetCurrent(nullptr);
}

}  // namespace
