// Helper instances kept per engine object, and the data-carrying component base.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "util/CompDataBase.h"
#include "util/EnityManager.h"
#include "util/UnBindInEditor.h"

namespace {

using Kiv::EnityManager;

// The non-zero default lets the test tell a fresh instance (100) from one that was already changed
// (7).
struct Health {
    int points = 100;
};
struct Armour {
    int value = 5;
};

// Entries are found by the pair of object and type, so each check varies one of the two and keeps
// the other fixed.
TEST(EnityManagerTest, OneInstancePerTypeAndObjectUntilTheObjectGoes) {
    Engine::Runtime engine;
    auto a = Engine::GameObject::Create("a");
    auto b = Engine::GameObject::Create("b");
    auto ha = EnityManager::CreateEntity<Health>(a);
    ha->points = 7;
    EXPECT_EQ(EnityManager::CreateEntity<Health>(a), ha) << "the existing one is returned";
    // This check also creates b's Health, and it is that entry which RemoveEntitys(b) has to drop
    // further down.
    EXPECT_EQ(EnityManager::CreateEntity<Health>(b)->points, 100) << "per object";
    EnityManager::CreateEntity<Armour>(a);
    EXPECT_TRUE(EnityManager::HasEntity<Armour>(a));
    EXPECT_FALSE(EnityManager::HasEntity<Armour>(b));

    EnityManager::RemoveEntity<Armour>(a);
    EXPECT_FALSE(EnityManager::HasEntity<Armour>(a));
    EXPECT_TRUE(EnityManager::HasEntity<Health>(a));
    EnityManager::RemoveEntitys(b);
    EXPECT_FALSE(EnityManager::HasEntity<Health>(b));
    // The count is of objects that still have entries, not of instances: a keeps its Health after
    // losing Armour, while b has nothing left, which gives 1.
    EXPECT_EQ(EnityManager::ObjectCount(), 1u);

    Engine::DestroyImmediate(a);
    EXPECT_EQ(EnityManager::ObjectCount(), 0u) << "a destroyed object's entries are dropped";
    EXPECT_EQ(ha->points, 7) << "a holder keeps its instance";
    EXPECT_THROW(EnityManager::CreateEntity<Health>(nullptr), std::invalid_argument);
}

TEST(CompDataBaseTest, DataAndEqualityByEngineObject) {
    Engine::Runtime engine;
    auto go = Engine::GameObject::Create("holder");
    auto data = go->AddComponent<Kiv::CompDataBase>();
    auto other = go->AddComponent<Kiv::CompDataBase>();
    // Setting a key again replaces its value, so after 3 and then 4 the read gives 4.
    data->SetData("hp", 3);
    data->SetData("hp", 4);
    EXPECT_EQ(data->GetData("hp"), Engine::Value(4));
    EXPECT_EQ(data->GetData("mp", "none"), Engine::Value("none"));
    data->ClearData("hp");
    EXPECT_TRUE(data->GetData("hp").isNull());

    using Kiv::CompDataBase;
    EXPECT_TRUE(CompDataBase::Equals(data.get(), data.get()));
    EXPECT_FALSE(CompDataBase::Equals(data.get(), other.get()));
    EXPECT_FALSE(CompDataBase::Equals(data.get(), nullptr));
    EXPECT_TRUE(CompDataBase::Equals(nullptr, nullptr));
    // The shared pointer still holds the C++ object, so other.get() is not a null pointer here.
    // Equals has to look at the destroyed state to treat it as null.
    Engine::DestroyImmediate(other);
    EXPECT_TRUE(CompDataBase::Equals(other.get(), nullptr)) << "destroyed equals null";
}

TEST(UnBindInEditorTest, TheMarkerIsKnownByName) {
    Engine::Runtime engine;
    // The type is registered first because the add below finds it by the string
    // "Kiv.UnBindInEditor", not by its C++ type.
    Kiv::UnBindInEditor::RegisterType();
    auto go = Engine::GameObject::Create("marked");
    EXPECT_TRUE(go->AddComponent("Kiv.UnBindInEditor"));
    EXPECT_TRUE(go->GetComponent<Kiv::UnBindInEditor>());
}

}  // namespace
