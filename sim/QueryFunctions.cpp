/*
 * Lets scripts ask which colliders a ray or a box meets. A call gets the playing scene from the
 * state's targets, checks its arguments from left to right, and runs the query once they have
 * passed; a bad one ends in a script error that names the function. The ray answers with one table
 * or nil, the box with a list of entity handles.
 */
#include "sim/QueryFunctions.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <lua.hpp>

#include "scene/Components.h"
#include "sim/EngineFunctions.h"
#include "sim/EntityFunctions.h"
#include "sim/ScriptArguments.h"
#include "sim/WorldQueries.h"

namespace Lmf {

namespace {

Scene& PlayingScene(lua_State* state, const char* function)
{
    Scene* scene = TargetsOf(state).scene;
    // This has to leave by a Lua error, since the scene is dereferenced right after it.
    if (!scene)
        RaiseScriptError(state, function, "no scene is playing");
    return *scene;
}

// Three finite numbers from first on.
glm::vec3 CheckVector(lua_State* state, int first, const char* function, const char* const (&names)[3])
{
    glm::vec3 vector;
    // The error names the coordinate at fault: with `first` 4 and the names dx, dy, dz, axis 1
    // reads argument 5 as dy.
    for (int axis = 0; axis < 3; ++axis)
        vector[axis] = CheckFinite(state, first + axis, function, names[axis]);
    return vector;
}

// The layers a query looks at: an integer whose bit n - 1 stands for layer n; every layer when
// nil or absent.
std::uint32_t CheckMask(lua_State* state, int index, const char* function)
{
    if (lua_isnoneornil(state, index))
        return kEveryLayer;
    int isInteger = 0;
    // The type test keeps out numeric strings, which lua_tointegerx would convert: "5" is refused,
    // while 5 and 5.0 both pass and pick layers 1 and 3.
    const lua_Integer mask = lua_type(state, index) == LUA_TNUMBER ? lua_tointegerx(state, index, &isInteger) : 0;
    if (!isInteger || mask < 0 || mask > kEveryLayer)
        RaiseScriptError(state, function, "the mask must be an integer from 0 to %d, not %s", int{kEveryLayer},
                         luaL_tolstring(state, index, nullptr));
    return static_cast<std::uint32_t>(mask);
}

void SetNumber(lua_State* state, const char* key, lua_Number value)
{
    lua_pushnumber(state, value);
    lua_setfield(state, -2, key);
}

// A table {entity =, tag =, x =, y =, z =, nx =, ny =, nz =, distance =, trigger =}.
void PushHit(lua_State* state, const Scene& scene, const RaycastHit& hit)
{
    lua_createtable(state, 0, 10);
    PushEntityHandle(state, hit.entity);
    lua_setfield(state, -2, "entity");
    const auto* tag = scene.try_get<TagComponent>(hit.entity);
    if (tag)
        lua_pushlstring(state, tag->tag.data(), tag->tag.size());
    else
        lua_pushliteral(state, "");
    lua_setfield(state, -2, "tag");
    SetNumber(state, "x", hit.point.x);
    SetNumber(state, "y", hit.point.y);
    SetNumber(state, "z", hit.point.z);
    // PushNormal leaves nx, ny and nz above the table, nz on top. Each lua_setfield pops one, so
    // the table's index goes from -4 to -3 to -2 and the names come in reverse.
    PushNormal(state, hit.hit.normal);
    lua_setfield(state, -4, "nz");
    lua_setfield(state, -3, "ny");
    lua_setfield(state, -2, "nx");
    SetNumber(state, "distance", hit.hit.distance);
    lua_pushboolean(state, hit.trigger);
    lua_setfield(state, -2, "trigger");
}

// Raycast(x, y, z, dx, dy, dz [, maxDistance [, mask]]): the first collider hit, or nil.
int Raycast(lua_State* state)
{
    constexpr const char* kName = "Raycast";
    Scene& scene = PlayingScene(state, kName);
    const glm::vec3 origin = CheckVector(state, 1, kName, {"x", "y", "z"});
    const glm::vec3 direction = CheckVector(state, 4, kName, {"dx", "dy", "dz"});
    const float length = glm::length(direction);
    // Finite parts can still give a useless length: a dx of 1e30 overflows to infinity when
    // squared, and 1e-30 underflows to 0. Both are refused before the division below.
    if (!(length > 0.0f) || !std::isfinite(length))
        RaiseScriptError(state, kName, "the direction dx, dy, dz must not be zero");
    const std::optional<float> maxDistance = OptionalFinite(state, 7, kName, "maxDistance");
    if (maxDistance && !(*maxDistance > 0.0f))
        RaiseScriptError(state, kName, "maxDistance must be above 0");
    const std::uint32_t mask = CheckMask(state, 8, kName);
    const std::optional<RaycastHit> hit = TargetsOf(state).queries.Raycast(
        scene, origin, direction / length, maxDistance.value_or(std::numeric_limits<float>::infinity()), mask);
    if (hit)
        PushHit(state, scene, *hit);
    else
        lua_pushnil(state);
    return 1;
}

// OverlapBox(cx, cy, cz, hx, hy, hz [, mask]): the list of entities whose boxes overlap that box.
int OverlapBox(lua_State* state)
{
    constexpr const char* kName = "OverlapBox";
    Scene& scene = PlayingScene(state, kName);
    const glm::vec3 centre = CheckVector(state, 1, kName, {"cx", "cy", "cz"});
    const glm::vec3 half = CheckVector(state, 4, kName, {"hx", "hy", "hz"});
    // A half-extent of 0 is allowed and makes the box flat along that axis; a negative one would
    // put its minimum above its maximum.
    if (glm::any(glm::lessThan(half, glm::vec3(0.0f))))
        RaiseScriptError(state, kName, "the half-extents hx, hy, hz must not be below 0");
    const std::uint32_t mask = CheckMask(state, 7, kName);
    ScriptTargets& targets = TargetsOf(state);
    // The list is kept in the targets, so a Lua error while the table is built skips no destructor
    // of it. No overlap gives an empty table, not nil.
    targets.queries.OverlapBox(scene, {centre - half, centre + half}, mask, targets.overlapping);
    lua_createtable(state, static_cast<int>(targets.overlapping.size()), 0);
    lua_Integer count = 0;
    for (const EntityHandle entity : targets.overlapping) {
        PushEntityHandle(state, entity);
        lua_rawseti(state, -2, ++count);
    }
    return 1;
}

} // namespace

void RegisterQueryFunctions(lua_State* state)
{
    lua_register(state, "Raycast", Raycast);
    lua_register(state, "OverlapBox", OverlapBox);
}

} // namespace Lmf
