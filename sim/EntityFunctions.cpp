#include "sim/EntityFunctions.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <lua.hpp>

#include "scene/Components.h"
#include "scene/EntitySnapshot.h"
#include "scene/SceneLibrary.h"
#include "scene/SceneFile.h"
#include "sim/Contacts.h"
#include "sim/EngineFunctions.h"
#include "sim/Facing.h"
#include "sim/ScriptArguments.h"

namespace Lmf {

namespace {

// An entity destroyed this frame stays live until the frame ends: found, readable, movable and
// destroyable again, so that no script sees a half-changed world.
bool IsLive(const ScriptTargets& targets, EntityHandle entity)
{
    return !IsNull(entity) && targets.scene->valid(entity);
}

// The scene pointer is set only while a dispatch is in progress, so a call at another time ends in
// a script error. The code after the check relies on RaiseScriptError not returning.
Scene& CheckScene(lua_State* state, const char* function)
{
    Scene* scene = TargetsOf(state).scene;
    if (!scene)
        RaiseScriptError(state, function, "no scene is playing");
    return *scene;
}

// The entity of the handle at index, which must be a handle: none once the entity is destroyed.
EntityHandle HandleEntity(lua_State* state, ScriptTargets& targets, int index, const char* function)
{
    // Checking the scene here lets callers pass the result straight to IsLive. An empty optional
    // means the value is no handle and raises an error, while a null entity is passed on, for the
    // caller to decide what a dead handle means.
    CheckScene(state, function);
    const std::optional<EntityHandle> entity = targets.handles.EntityAt(state, index);
    if (!entity)
        RaiseScriptError(state, function, "expected an entity, not %s (call methods with a colon: e:%s())",
                         luaL_typename(state, index), function);
    return *entity;
}

// The usual way into a method: what it returns is live, so callers need no further test before
// fetching a component.
EntityHandle CheckEntity(lua_State* state, int index, const char* function)
{
    ScriptTargets& targets = TargetsOf(state);
    const EntityHandle entity = HandleEntity(state, targets, index, function);
    if (!IsLive(targets, entity))
        RaiseScriptError(state, function, "the entity was destroyed");
    return entity;
}

// The component of a live entity.
template <typename T>
T& ComponentOf(lua_State* state, EntityHandle entity, const char* function, const char* componentName)
{
    // A missing component is an error and is not added on demand.
    T* component = TargetsOf(state).scene->try_get<T>(entity);
    if (!component)
        RaiseScriptError(state, function, "the entity has no %s component", componentName);
    return *component;
}

template <typename T>
T& CheckComponent(lua_State* state, int index, const char* function, const char* componentName)
{
    return ComponentOf<T>(state, CheckEntity(state, index, function), function, componentName);
}

int PushVector(lua_State* state, const glm::vec3& vector)
{
    for (int axis = 0; axis < 3; ++axis)
        lua_pushnumber(state, vector[axis]);
    return 3;
}

// Arguments first..first+2 as x, y, z; a nil keeps the coordinate. All are checked before
// any is stored.
void SetVector(lua_State* state, int first, glm::vec3& vector, const char* function)
{
    // Works on a copy so that a bad z does not leave x and y already changed. For a position of
    // (1, 2, 3), e:SetPosition(nil, 5) gives (1, 5, 3): the nil x and the absent z both keep their
    // values.
    static constexpr const char* kNames[] = {"x", "y", "z"};
    glm::vec3 values = vector;
    for (int axis = 0; axis < 3; ++axis) {
        const int type = lua_type(state, first + axis);
        if (type != LUA_TNONE && type != LUA_TNIL)
            values[axis] = FiniteOfType(state, first + axis, type, function, kNames[axis]);
    }
    vector = values;
}

TransformComponent& TransformOf(lua_State* state, const char* function)
{
    return CheckComponent<TransformComponent>(state, 1, function, "Transform");
}

RigidBodyComponent& BodyOf(lua_State* state, const char* function)
{
    return CheckComponent<RigidBodyComponent>(state, 1, function, "RigidBody");
}

int GetPosition(lua_State* state) { return PushVector(state, TransformOf(state, "GetPosition").position); }
int GetRotation(lua_State* state) { return PushVector(state, TransformOf(state, "GetRotation").rotation); }
int GetScale(lua_State* state) { return PushVector(state, TransformOf(state, "GetScale").scale); }
int GetVelocity(lua_State* state) { return PushVector(state, BodyOf(state, "GetVelocity").velocity); }

int SetPosition(lua_State* state)
{
    const EntityHandle entity = CheckEntity(state, 1, "SetPosition");
    SetVector(state, 2, ComponentOf<TransformComponent>(state, entity, "SetPosition", "Transform").position,
              "SetPosition");
    ScriptTargets& targets = TargetsOf(state);
    targets.queries.Moved(*targets.scene, entity);
    if (entity == targets.entity)
        targets.selfMoved = true; // wins over what the running OnUpdate returns
    return 0;
}

int SetRotation(lua_State* state)
{
    SetVector(state, 2, TransformOf(state, "SetRotation").rotation, "SetRotation");
    return 0;
}

int SetScale(lua_State* state)
{
    SetVector(state, 2, TransformOf(state, "SetScale").scale, "SetScale");
    return 0;
}

int SetVelocity(lua_State* state)
{
    SetVector(state, 2, BodyOf(state, "SetVelocity").velocity, "SetVelocity");
    return 0;
}

// Points the entity's -Z at x, y, z, upright to +Y or the up given.
int LookAt(lua_State* state)
{
    constexpr const char* kName = "LookAt";
    TransformComponent& transform = TransformOf(state, kName);
    // One by one, so the first bad argument is the one named.
    static constexpr const char* kNames[] = {"x", "y", "z", "upX", "upY", "upZ"};
    const int given = lua_isnoneornil(state, 5) && lua_isnoneornil(state, 6) && lua_isnoneornil(state, 7) ? 3 : 6;
    float values[6] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    for (int i = 0; i < given; ++i)
        values[i] = CheckFinite(state, 2 + i, kName, kNames[i]);
    const glm::vec3 target(values[0], values[1], values[2]);
    const glm::vec3 up(values[3], values[4], values[5]);
    const std::optional<glm::vec3> rotation = LookAtRotation(transform.position, target, up, transform.rotation);
    if (!rotation)
        RaiseScriptError(state, kName, glm::dot(up, up) <= 0.0f ? "the up direction is zero"
                                                                : "the point is where the entity is");
    transform.rotation = *rotation;
    return 0;
}

int GetForward(lua_State* state) { return PushVector(state, ForwardOf(TransformOf(state, "GetForward").rotation)); }
int GetRight(lua_State* state) { return PushVector(state, RotationOf(TransformOf(state, "GetRight").rotation)[0]); }
int GetUp(lua_State* state) { return PushVector(state, RotationOf(TransformOf(state, "GetUp").rotation)[1]); }

int GetTag(lua_State* state)
{
    // The length is passed along so that a tag containing a zero byte arrives whole.
    const std::string& tag = CheckComponent<TagComponent>(state, 1, "GetTag", "Tag").tag;
    lua_pushlstring(state, tag.data(), tag.size());
    return 1;
}

int Exists(lua_State* state)
{
    ScriptTargets& targets = TargetsOf(state);
    // Uses HandleEntity rather than CheckEntity, so a dead handle answers false instead of raising
    // an error. A value that is no handle still raises one.
    lua_pushboolean(state, IsLive(targets, HandleEntity(state, targets, 1, "Exists")));
    return 1;
}

// The entity stays in the world until the frame's scripts have run; its own script runs no more.
int Destroy(lua_State* state)
{
    const EntityHandle entity = CheckEntity(state, 1, "Destroy");
    // From here on IsLive refuses the entity, so a second Destroy on the same handle raises an
    // error.
    TargetsOf(state).doomed.insert(entity);
    return 0;
}

// The current contacts as tables {entity =, tag =, nx =, ny =, nz =, trigger =}.
int GetContacts(lua_State* state)
{
    const EntityHandle entity = CheckEntity(state, 1, "GetContacts");
    const ContactTracker* tracker = TargetsOf(state).contacts;
    // Without a tracker the script gets an empty table, so it can loop over the result without
    // testing for nil.
    const std::span<const Contact> contacts = tracker ? tracker->ContactsOf(entity) : std::span<const Contact>();
    lua_createtable(state, static_cast<int>(contacts.size()), 0);
    lua_Integer count = 0;
    for (const Contact& contact : contacts) {
        lua_createtable(state, 0, 6);
        // The other entity may have been destroyed earlier in this frame; its handle is then a
        // dead one, while the tag still comes from the contact's own copy.
        PushEntityHandle(state, contact.other);
        lua_setfield(state, -2, "entity");
        lua_pushlstring(state, contact.otherTag.data(), contact.otherTag.size());
        lua_setfield(state, -2, "tag");
        // Pushes x, y, z, leaving z on top and the row table at -4. Each lua_setfield pops one
        // value, so the fields are set in reverse order and the table's index moves from -4 to -3
        // to -2.
        PushNormal(state, contact.normal);
        lua_setfield(state, -4, "nz");
        lua_setfield(state, -3, "ny");
        lua_setfield(state, -2, "nx");
        lua_pushboolean(state, contact.trigger);
        lua_setfield(state, -2, "trigger");
        lua_rawseti(state, -2, ++count);
    }
    return 1;
}

// Whether a contact from below holds the entity up: what a platformer asks before a jump.
int IsOnFloor(lua_State* state)
{
    const EntityHandle entity = CheckEntity(state, 1, "IsOnFloor");
    const ContactTracker* tracker = TargetsOf(state).contacts;
    const std::span<const Contact> contacts = tracker ? tracker->ContactsOf(entity) : std::span<const Contact>();
    lua_pushboolean(state, std::any_of(contacts.begin(), contacts.end(),
                                       [](const Contact& c) { return !c.trigger && c.normal.y > 0.0f; }));
    return 1;
}

int Find(lua_State* state)
{
    Scene& scene = CheckScene(state, "Find");
    const std::string_view tag = CheckText(state, 1, "Find", "the tag");
    ScriptTargets& targets = TargetsOf(state);
    // Doomed entities can still be in the scene and so in the list. If the first of two entities
    // with this tag was just destroyed, the second one is returned.
    for (const EntityHandle entity : targets.tags.Find(scene, tag)) {
        if (IsLive(targets, entity)) {
            targets.handles.Push(state, entity);
            return 1;
        }
    }
    lua_pushnil(state);
    return 1;
}

int FindAll(lua_State* state)
{
    Scene& scene = CheckScene(state, "FindAll");
    const std::string_view tag = CheckText(state, 1, "FindAll", "the tag");
    ScriptTargets& targets = TargetsOf(state);
    const std::span<const EntityHandle> found = targets.tags.Find(scene, tag);
    // The size is just a hint, as some entities may be skipped. The counter rises for live ones
    // alone, so the list has no holes: three found with the second doomed fill places 1 and 2.
    lua_createtable(state, static_cast<int>(found.size()), 0);
    lua_Integer count = 0;
    for (const EntityHandle entity : found) {
        if (!IsLive(targets, entity))
            continue;
        targets.handles.Push(state, entity);
        lua_rawseti(state, -2, ++count);
    }
    return 1;
}

// The one entity of the prefab file at path, copied into scene; or why it could not be.
EntityHandle SpawnPrefab(Scene& scene, const std::string& path, std::string& error)
{
    const PrefabInstance created = InstantiatePrefab(scene, path);
    if (IsNull(created.entity))
        error = "the prefab " + path + " does not read: " + created.error;
    return created.entity;
}

// A copy of source, or of the prefab at path when source is null; kNullEntity with the problem
// in error when there is none.
EntityHandle SpawnCopy(Scene& scene, EntityHandle source, std::string_view path, std::string& error)
{
    // A full scene is turned into a message here, so that this exception does not travel up
    // through Lua's own call frames.
    try {
        return IsNull(source) ? SpawnPrefab(scene, std::string(path), error) : DuplicateEntity(scene, source);
    } catch (const std::length_error&) {
        error = "the scene already holds the most entities it can";
    }
    return kNullEntity;
}

// A copy of an entity (every component, as Duplicate makes it) or of a prefab file's one
// entity, optionally placed at x, y, z. Its script starts on the next frame.
int Spawn(lua_State* state)
{
    Scene& scene = CheckScene(state, "Spawn");
    const EntityHandle source = lua_type(state, 1) == LUA_TTABLE ? CheckEntity(state, 1, "Spawn") : kNullEntity;
    const std::string_view path = IsNull(source) ? CheckText(state, 1, "Spawn", "the source") : std::string_view();
    glm::vec3 position(0.0f);
    SetVector(state, 2, position, "Spawn");
    const bool placed = !lua_isnoneornil(state, 2) || !lua_isnoneornil(state, 3) || !lua_isnoneornil(state, 4);

    EntityHandle copy = kNullEntity;
    {
        std::string error;
        copy = SpawnCopy(scene, source, path, error);
        if (IsNull(copy))
            lua_pushlstring(state, error.data(), error.size());
    }
    if (IsNull(copy))
        RaiseScriptError(state, "Spawn", "%s", lua_tostring(state, -1));
    if (placed) {
        TransformComponent* transform = scene.try_get<TransformComponent>(copy);
        if (!transform)
            transform = &scene.emplace<TransformComponent>(copy);
        SetVector(state, 2, transform->position, "Spawn");
    }
    ScriptTargets& targets = TargetsOf(state);
    targets.queries.Forget();
    targets.handles.Push(state, copy);
    return 1;
}

// The entity's camera becomes the one play mode looks through: the only primary one.
int SetCamera(lua_State* state)
{
    // Must come before the loop below: for an entity without a camera, that loop would clear the
    // primary flag of every camera and set none.
    CheckComponent<CameraComponent>(state, 1, "SetCamera", "Camera");
    const EntityHandle chosen = CheckEntity(state, 1, "SetCamera");
    CheckScene(state, "SetCamera").view<CameraComponent>().each(
        [chosen](EntityHandle entity, CameraComponent& camera) { camera.primary = entity == chosen; });
    return 0;
}

constexpr luaL_Reg kMethods[] = {
    {"GetPosition", GetPosition}, {"SetPosition", SetPosition}, {"GetRotation", GetRotation},
    {"SetRotation", SetRotation}, {"GetScale", GetScale},       {"SetScale", SetScale},
    {"GetVelocity", GetVelocity}, {"SetVelocity", SetVelocity}, {"GetTag", GetTag},
    {"Exists", Exists},           {"Destroy", Destroy},         {"GetContacts", GetContacts},
    {"IsOnFloor", IsOnFloor},     {"LookAt", LookAt},           {"GetForward", GetForward},
    {"GetRight", GetRight},       {"GetUp", GetUp},             {nullptr, nullptr},
};

} // namespace

void PushEntityHandle(lua_State* state, EntityHandle entity)
{
    ScriptTargets& targets = TargetsOf(state);
    // The scene is tested first because IsLive dereferences it. A dead or null entity gives a dead
    // handle instead of an error, so the caller can still report on it.
    if (targets.scene && IsLive(targets, entity))
        targets.handles.Push(state, entity);
    else
        targets.handles.PushGone(state);
}

void PushNormal(lua_State* state, const glm::vec3& normal)
{
    // A flipped unit axis such as (-0, -1, -0) would otherwise show up as "-0.0" when a script
    // prints it. GetContacts depends on the x, y, z push order.
    for (int axis = 0; axis < 3; ++axis)
        lua_pushnumber(state, normal[axis] + 0.0f); // -0 + 0 is +0
}

void RegisterEntityFunctions(lua_State* state)
{
    // The method table is handed to the handles while on top of the stack and then popped. It is
    // not made a global, so scripts reach these functions through a handle, while the four below
    // are called by name.
    luaL_newlib(state, kMethods);
    ScriptHandles::Prepare(state, -1);
    lua_pop(state, 1);
    lua_register(state, "Find", Find);
    lua_register(state, "FindAll", FindAll);
    lua_register(state, "Spawn", Spawn);
    lua_register(state, "SetCamera", SetCamera);
}

} // namespace Lmf
