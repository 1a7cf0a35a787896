#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/Components.h"
#include "scene/Registry.h"
#include "support/BrokenPromise.h"

using namespace Lmf;

namespace {

struct A { int value = 0; };
struct B { int value = 0; };
struct C { int value = 0; };

} // namespace

TEST(Registry, IdentifierLayoutAndNull)
{
    EXPECT_EQ(EntityIndex(MakeEntity(5, 3)), 5u);
    EXPECT_EQ(EntityVersion(MakeEntity(5, 3)), 3u);
    EXPECT_EQ(static_cast<std::uint32_t>(MakeEntity(5, 3)), (3u << 20) | 5u);
    EXPECT_TRUE(IsNull(kNullEntity));
    EXPECT_EQ(static_cast<std::uint32_t>(kNullEntity), 0xFFFFFFFFu);
    EXPECT_TRUE(IsNull(MakeEntity(0xFFFFF, 7))); // null whatever the version

    Scene scene;
    EXPECT_FALSE(scene.valid(kNullEntity));
    const EntityHandle e = scene.create();
    EXPECT_TRUE(scene.valid(e));
    EXPECT_EQ(EntityIndex(e), 0u);
    EXPECT_EQ(EntityVersion(e), 0u);
}

TEST(Registry, ClearInvalidatesAndRecyclesWithBumpedVersion)
{
    Scene scene;
    const EntityHandle a = scene.create();
    const EntityHandle b = scene.create();
    scene.emplace<A>(a, 1);
    scene.clear();
    EXPECT_FALSE(scene.valid(a));
    EXPECT_FALSE(scene.valid(b));
    EXPECT_EQ(scene.size<A>(), 0u);

    const EntityHandle c = scene.create();
    const EntityHandle d = scene.create();
    const EntityHandle e = scene.create();
    EXPECT_EQ(EntityIndex(c), 0u);
    EXPECT_EQ(EntityVersion(c), 1u);
    EXPECT_EQ(EntityIndex(d), 1u);
    EXPECT_EQ(EntityVersion(d), 1u);
    EXPECT_EQ(EntityIndex(e), 2u); // a fresh index once the freed ones are used up
    EXPECT_EQ(EntityVersion(e), 0u);
    EXPECT_NE(c, a);
    EXPECT_FALSE(scene.valid(a));
    EXPECT_EQ(scene.try_get<A>(c), nullptr); // the old component did not come back
}

TEST(Registry, VersionWrapsSkippingTheReservedValue)
{
    Scene scene;
    EntityHandle e = scene.create();
    for (int i = 0; i < 4094; ++i) {
        scene.clear();
        e = scene.create();
    }
    EXPECT_EQ(EntityVersion(e), 4094u);
    scene.clear();
    e = scene.create();
    EXPECT_EQ(EntityVersion(e), 0u);
    EXPECT_TRUE(scene.valid(e));
}

// The index after the last one would read as null; going on would hand out index 0 again.
TEST(Registry, CreateRefusesWhenTheIndicesRunOutEvenAfterAClear)
{
    Scene scene;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "fresh indices" : "recycled indices");
        const EntityHandle first = scene.create();
        EntityHandle last = first;
        for (std::size_t i = 1; i < kMaxEntities; ++i)
            last = scene.create();
        EXPECT_EQ(EntityIndex(last), kEntityIndexMask - 1);
        EXPECT_THROW(scene.create(), std::length_error);
        EXPECT_TRUE(scene.valid(first));
        EXPECT_TRUE(scene.valid(last));
        scene.clear();
    }
}

TEST(Registry, ComponentsEmplaceGetTryGetAllOf)
{
    Scene scene;
    const EntityHandle e = scene.create();
    TransformComponent& t = scene.emplace<TransformComponent>(e);
    EXPECT_EQ(t.scale, glm::vec3(1.0f));
    scene.emplace<TagComponent>(e, "Crate");
    EXPECT_EQ(scene.get<TagComponent>(e).tag, "Crate");
    EXPECT_TRUE((scene.all_of<TagComponent, TransformComponent>(e)));
    EXPECT_FALSE((scene.all_of<TagComponent, MeshComponent>(e)));
    EXPECT_EQ(scene.try_get<CameraComponent>(e), nullptr);
    EXPECT_EQ(scene.size<CameraComponent>(), 0u);

    // References stay valid while other entities get the same component.
    TagComponent* first = &scene.get<TagComponent>(e);
    for (int i = 0; i < 5000; ++i)
        scene.emplace<TagComponent>(scene.create(), "x");
    EXPECT_EQ(first, &scene.get<TagComponent>(e));
    EXPECT_EQ(scene.size<TagComponent>(), 5001u);
}

// The newest entity of the smallest storage comes first; ties go to the first listed type.
TEST(Registry, ViewOrderFollowsSmallestStorageNewestFirst)
{
    Scene scene;
    const EntityHandle e0 = scene.create();
    const EntityHandle e1 = scene.create();
    const EntityHandle e2 = scene.create();
    const EntityHandle e3 = scene.create();

    scene.emplace<A>(e0);
    scene.emplace<A>(e1);
    scene.emplace<A>(e2);
    scene.emplace<A>(e3);
    EXPECT_EQ(scene.view<A>().entities(), (std::vector<EntityHandle>{e3, e2, e1, e0}));

    // B is smaller and was added in the order e2, e0, e3.
    scene.emplace<B>(e2);
    scene.emplace<B>(e0);
    scene.emplace<B>(e3);
    EXPECT_EQ((scene.view<A, B>().entities()), (std::vector<EntityHandle>{e3, e0, e2}));
    EXPECT_EQ((scene.view<B, A>().entities()), (std::vector<EntityHandle>{e3, e0, e2}));

    // C is smallest of three.
    scene.emplace<C>(e0);
    scene.emplace<C>(e3);
    EXPECT_EQ((scene.view<A, B, C>().entities()), (std::vector<EntityHandle>{e3, e0}));

    // Equal sizes: the first listed storage leads.
    Scene tie;
    const EntityHandle x = tie.create();
    const EntityHandle y = tie.create();
    tie.emplace<A>(x);
    tie.emplace<A>(y);
    tie.emplace<B>(y);
    tie.emplace<B>(x);
    EXPECT_EQ((tie.view<A, B>().entities()), (std::vector<EntityHandle>{y, x}));
    EXPECT_EQ((tie.view<B, A>().entities()), (std::vector<EntityHandle>{x, y}));
}

TEST(Registry, ViewEachGivesComponentsAndToleratesAdditions)
{
    Scene scene;
    for (int i = 0; i < 3; ++i)
        scene.emplace<A>(scene.create(), i);
    int sum = 0;
    scene.view<A>().each([&](EntityHandle e, A& a) {
        sum += a.value;
        scene.emplace<B>(e, a.value); // adding other components during a walk is allowed
    });
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(scene.size<B>(), 3u);
    EXPECT_TRUE(scene.view<C>().entities().empty());
}

TEST(Components, DefaultsAndModelMatrix)
{
    const CameraComponent camera;
    EXPECT_TRUE(camera.primary);
    EXPECT_FLOAT_EQ(camera.fov, 45.0f);
    EXPECT_FLOAT_EQ(camera.nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(camera.farPlane, 1000.0f);
    EXPECT_TRUE(camera.showDebug);
    const RigidBodyComponent body;
    EXPECT_TRUE(body.useGravity);
    EXPECT_FALSE(body.isStatic);
    EXPECT_EQ(MaterialComponent{}.texturePath, "None");
    EXPECT_EQ(EnvironmentSettings{}.skyColor, glm::vec3(0.1f, 0.1f, 0.15f));

    // T * Rx * Ry * Rz * S applied to a point: scale, then Z, Y, X turns, then move.
    TransformComponent t;
    t.position = {1.0f, 2.0f, 3.0f};
    t.rotation = {90.0f, 90.0f, 0.0f};
    t.scale = {2.0f, 2.0f, 2.0f};
    const glm::vec4 p = t.GetModelMatrix() * glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    // (2,0,0) -> Ry(90) -> (0,0,-2) -> Rx(90) -> (0,2,0) -> +T -> (1,4,3)
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 4.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
}

// Removing one entity or component leaves the others in order, so neither the hierarchy nor
// the first camera of a view changes; the freed identifier never passes valid() again.
TEST(Registry, DestroyAndEraseKeepTheOrderOfTheRest)
{
    Scene scene;
    std::vector<EntityHandle> e;
    for (int i = 0; i < 4; ++i) {
        e.push_back(scene.create());
        scene.emplace<A>(e.back(), i);
        scene.emplace<B>(e.back(), i);
    }
    scene.destroy(e[1]);
    EXPECT_FALSE(scene.valid(e[1]));
    EXPECT_EQ(scene.view<A>().entities(), (std::vector<EntityHandle>{e[3], e[2], e[0]}));
    EXPECT_EQ(scene.get<A>(e[3]).value, 3);
    scene.erase<B>(e[0]);
    EXPECT_EQ(scene.view<B>().entities(), (std::vector<EntityHandle>{e[3], e[2]}));
    EXPECT_EQ(scene.get<B>(e[2]).value, 2);
    EXPECT_TRUE(scene.all_of<A>(e[0]));

    const EntityHandle reused = scene.create(); // the freed index, one version on
    EXPECT_EQ(EntityIndex(reused), EntityIndex(e[1]));
    EXPECT_EQ(EntityVersion(reused), EntityVersion(e[1]) + 1);
}

TEST(Registry, CreateWithAHintTakesThatIdentifierWhenItsIndexIsFree)
{
    Scene scene;
    std::vector<EntityHandle> e;
    for (int i = 0; i < 4; ++i)
        e.push_back(scene.create());
    scene.destroy(e[0]);
    scene.destroy(e[2]); // free list: 2, then 0
    EXPECT_EQ(scene.create(e[0]), e[0]); // taken from the middle of the free list
    EXPECT_TRUE(scene.valid(e[0]));
    EXPECT_EQ(EntityIndex(scene.create()), 2u); // the rest of the list is intact
    EXPECT_EQ(EntityIndex(scene.create()), 4u);

    const EntityHandle inUse = scene.create(e[1]); // occupied: a new entity instead
    EXPECT_NE(inUse, e[1]);
    EXPECT_EQ(scene.create(kNullEntity), MakeEntity(6, 0));

    const EntityHandle far = MakeEntity(10, 3); // beyond the slots: the skipped ones become free
    EXPECT_EQ(scene.create(far), far);
    for (std::uint32_t index : {9u, 8u, 7u})
        EXPECT_EQ(EntityIndex(scene.create()), index);
}

TEST(Registry, StorageWalksBothWaysAndKnowsEachEntrysIndex)
{
    Scene scene;
    std::vector<EntityHandle> e;
    for (int i = 0; i < 5; ++i) {
        e.push_back(scene.create());
        scene.emplace<A>(e.back(), i);
    }
    scene.destroy(e[1]); // the rest keep their order, one place nearer the front
    const Storage<A>& storage = scene.storage<A>();
    const std::vector<EntityHandle> oldestFirst{e[0], e[2], e[3], e[4]};
    EXPECT_EQ(std::vector<EntityHandle>(storage.begin(), storage.end()), oldestFirst);
    EXPECT_EQ(std::vector<EntityHandle>(storage.rbegin(), storage.rend()), scene.view<A>().entities());
    EXPECT_EQ(storage.size(), 4u);
    for (std::size_t i = 0; i < oldestFirst.size(); ++i) {
        EXPECT_EQ(storage.index(oldestFirst[i]), i);
        EXPECT_EQ(storage.get(oldestFirst[i]).value, static_cast<int>(EntityIndex(oldestFirst[i])));
    }
    EXPECT_FALSE(storage.contains(e[1]));
}

TEST(Registry, RelocateMovesAnEntryBackToItsPlace)
{
    Scene scene;
    std::vector<EntityHandle> e;
    for (int i = 0; i < 4; ++i) {
        e.push_back(scene.create());
        scene.emplace<A>(e.back(), i);
    }
    scene.storage<A>().relocate(e[3], 1);
    EXPECT_EQ(scene.view<A>().entities(), (std::vector<EntityHandle>{e[2], e[1], e[3], e[0]}));
    EXPECT_EQ(scene.get<A>(e[3]).value, 3);
    scene.storage<A>().relocate(e[3], 3);
    EXPECT_EQ(scene.view<A>().entities(), (std::vector<EntityHandle>{e[3], e[2], e[1], e[0]}));
    EXPECT_EQ(scene.get<A>(e[1]).value, 1);
}

TEST(Registry, CloneIsIndependentAndKeepsIdentifiersAndOrder)
{
    Scene scene;
    const EntityHandle a = scene.create();
    const EntityHandle b = scene.create();
    scene.emplace<A>(b, 2);
    scene.emplace<A>(a, 1);
    scene.destroy(scene.create());

    Scene copy = scene.clone();
    EXPECT_EQ(copy.create(), scene.create()); // the same free list
    scene.get<A>(a).value = 10;
    scene.destroy(b);
    EXPECT_TRUE(copy.valid(b));
    EXPECT_EQ(copy.get<A>(a).value, 1);
    EXPECT_EQ(copy.view<A>().entities(), (std::vector<EntityHandle>{a, b}));
}

namespace {

// `held` holds an A, `gone` is destroyed.
struct PromiseScene {
    Scene scene;
    EntityHandle held = kNullEntity;
    EntityHandle gone = kNullEntity;
};

PromiseScene MakePromiseScene()
{
    PromiseScene s;
    s.held = s.scene.create();
    s.scene.emplace<A>(s.held);
    s.gone = s.scene.create();
    s.scene.destroy(s.gone);
    return s;
}

using RegistryPromise = LmfTest::BrokenPromise<PromiseScene>;

class RegistryDeathTest : public ::testing::TestWithParam<RegistryPromise> {};

// A broken promise stops the program with one line naming it, where it would otherwise corrupt
// the store or read past it.
TEST_P(RegistryDeathTest, StopsWithOneLineNamingTheCondition)
{
    LmfTest::ExpectStopped(GetParam(), MakePromiseScene, "scene/Registry.h:");
}

const RegistryPromise kBrokenPromises[] = {
    {"GetWhatTheEntityDoesNotHold", [](PromiseScene& s) { s.scene.get<B>(s.held); }, "contains(e)"},
    {"GetFromADestroyedEntity", [](PromiseScene& s) { s.scene.get<A>(s.gone); }, "contains(e)"},
    {"EraseWhatTheEntityDoesNotHold", [](PromiseScene& s) { s.scene.erase<B>(s.held); }, "contains(e)"},
    {"EmplaceASecondOfAType", [](PromiseScene& s) { s.scene.emplace<A>(s.held); }, "!IsNull(e) && !contains(e)"},
    {"EmplaceOnADestroyedEntity", [](PromiseScene& s) { s.scene.emplace<B>(s.gone); }, "valid(e)"},
    {"EmplaceOnNull", [](PromiseScene& s) { s.scene.emplace<B>(kNullEntity); }, "valid(e)"},
    {"DestroyTwice", [](PromiseScene& s) { s.scene.destroy(s.gone); }, "valid(e)"},
    {"RelocatePastTheEnd", [](PromiseScene& s) { s.scene.storage<A>().relocate(s.held, 1); }, "position < size()"},
    {"StorageEmplaceOnNull", [](PromiseScene& s) { s.scene.storage<B>().emplace(kNullEntity); },
     "!IsNull(e) && !contains(e)"},
};

INSTANTIATE_TEST_SUITE_P(Calls, RegistryDeathTest, ::testing::ValuesIn(kBrokenPromises),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
