#include "sim/ScriptHandles.h"

#include <lua.hpp>

#include "sim/ScriptSandbox.h"

namespace Lmf {

namespace {

// Registry keys: the metatable every handle gets, and a weak-keyed table from handle to its
// slot's number and generation, packed into one integer.
const char kMetatableKey = 0;
// Only the addresses of these two constants serve as keys, so their equal values do not clash.
const char kSlotsKey = 0;

constexpr std::uint32_t kNoSlotNumber = 0xFFFFFFFFu; // the entry of a handle dead from the start

lua_Integer SlotEntry(std::uint32_t slot, std::uint32_t generation)
{
    return static_cast<lua_Integer>(static_cast<std::uint64_t>(generation) << 32 | slot);
}

// Pushes a new handle table whose slot table entry is entry.
void PushNewHandle(lua_State* state, lua_Integer entry)
{
    lua_newtable(state);
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kMetatableKey);
    lua_setmetatable(state, -2);
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kSlotsKey);
    lua_pushvalue(state, -2);
    lua_pushinteger(state, entry);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

} // namespace

void ScriptHandles::Prepare(lua_State* state, int methodsIndex)
{
    methodsIndex = lua_absindex(state, methodsIndex);
    lua_createtable(state, 0, 1);
    lua_pushvalue(state, methodsIndex);
    lua_setfield(state, -2, "__index");
    CloseMetatable(state, -1); // else a __gc put in it would finalize every handle made later
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kMetatableKey);

    lua_newtable(state);
    lua_createtable(state, 0, 1);
    lua_pushliteral(state, "k"); // a handle no script holds any more may go
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kSlotsKey);
}

std::uint32_t ScriptHandles::Find(EntityHandle entity) const
{
    const std::uint32_t index = EntityIndex(entity);
    if (index >= slotOfIndex.size())
        return kNoSlot;
    const std::uint32_t slot = slotOfIndex[index];
    // The whole identifier is compared, since a later entity can reuse the index.
    return slot != kNoSlot && slots[slot].entity == entity ? slot : kNoSlot;
}

std::uint32_t ScriptHandles::NewSlot(lua_State* state, EntityHandle entity)
{
    if (freeSlots.empty()) {
        freeSlots.push_back(static_cast<std::uint32_t>(slots.size()));
        slots.emplace_back();
    }
    const std::uint32_t slot = freeSlots.back();
    freeSlots.pop_back();
    Slot& held = slots[slot];
    PushNewHandle(state, SlotEntry(slot, held.generation));
    held.entity = entity;
    held.table = lua_topointer(state, -1);
    held.tableRef = luaL_ref(state, LUA_REGISTRYINDEX);
    held.started = false;
    liveByTable.emplace(held.table, slot);
    return slot;
}

std::uint32_t ScriptHandles::SlotOf(lua_State* state, EntityHandle entity)
{
    if (const std::uint32_t found = Find(entity); found != kNoSlot)
        return found;
    const std::uint32_t slot = NewSlot(state, entity);
    const std::uint32_t index = EntityIndex(entity);
    // Index 5 with a size of 3 grows the list to 6, entries 3 to 5 starting as kNoSlot.
    if (index >= slotOfIndex.size())
        slotOfIndex.resize(index + 1, kNoSlot);
    if (slotOfIndex[index] != kNoSlot) // an older entity at this index, gone without a Kill
        Release(state, slotOfIndex[index]);
    slotOfIndex[index] = slot;
    return slot;
}

void ScriptHandles::Push(lua_State* state, EntityHandle entity)
{
    const std::uint32_t slot = SlotOf(state, entity);
    lua_rawgeti(state, LUA_REGISTRYINDEX, slots[slot].tableRef);
    // A handle just given to a script is the likeliest to come back in its next call.
    lastTable = slots[slot].table;
    lastSlot = slot;
}

void ScriptHandles::PushGone(lua_State* state) { PushNewHandle(state, SlotEntry(kNoSlotNumber, 0)); }

std::optional<EntityHandle> ScriptHandles::EntityAt(lua_State* state, int index)
{
    // An address held by a live handle can belong to no other value.
    const void* table = lua_topointer(state, index);
    if (table && table == lastTable)
        return slots[lastSlot].entity;
    if (lua_type(state, index) != LUA_TTABLE)
        return std::nullopt;
    if (const auto live = liveByTable.find(table); live != liveByTable.end()) {
        lastTable = table;
        lastSlot = live->second;
        return slots[lastSlot].entity;
    }
    index = lua_absindex(state, index);
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kSlotsKey);
    lua_pushvalue(state, index);
    lua_rawget(state, -2);
    int isNumber = 0;
    const auto entry = static_cast<std::uint64_t>(lua_tointegerx(state, -1, &isNumber));
    lua_pop(state, 2);
    if (!isNumber)
        return std::nullopt;
    const auto slot = static_cast<std::uint32_t>(entry);
    const auto generation = static_cast<std::uint32_t>(entry >> 32);
    // A handle of an earlier generation is dead, whoever holds its slot now.
    if (slot >= slots.size() || slots[slot].generation != generation)
        return kNullEntity;
    return slots[slot].entity;
}

void ScriptHandles::Release(lua_State* state, std::uint32_t slot)
{
    slots[slot].entity = kNullEntity;
    // Before the state may collect the table and give its address to another value.
    liveByTable.erase(slots[slot].table);
    if (slots[slot].table == lastTable)
        lastTable = nullptr;
    luaL_unref(state, LUA_REGISTRYINDEX, slots[slot].tableRef);
    slots[slot].tableRef = LUA_NOREF;
    ++slots[slot].generation;
    freeSlots.push_back(slot);
}

void ScriptHandles::Kill(lua_State* state, EntityHandle entity)
{
    const std::uint32_t slot = Find(entity);
    if (slot == kNoSlot)
        return;
    Release(state, slot);
    slotOfIndex[EntityIndex(entity)] = kNoSlot;
}

void ScriptHandles::Sweep(lua_State* state, const Scene& scene)
{
    for (std::uint32_t& slot : slotOfIndex) {
        if (slot != kNoSlot && !scene.valid(slots[slot].entity)) {
            Release(state, slot);
            slot = kNoSlot;
        }
    }
}

bool ScriptHandles::Start(EntityHandle entity)
{
    const std::uint32_t found = Find(entity);
    // Without a handle nothing is marked, so the entity must have been pushed before its first
    // frame can be noticed.
    if (found == kNoSlot)
        return false;
    Slot& slot = slots[found];
    const bool first = !slot.started;
    slot.started = true;
    return first;
}

} // namespace Lmf
