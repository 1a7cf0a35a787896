#pragma once
// The Lua tables that stand for entities: one per entity for the whole run, which is both that
// entity's `self` and its handle wherever a script meets it. A handle stays dead once its entity
// is destroyed, even when the registry hands the same identifier out again later.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "scene/Registry.h"

struct lua_State;

namespace Lmf {

class ScriptHandles {
public:
    // Sets up the state's tables for handles; the table at methodsIndex answers every handle's
    // method calls. Once per state, before any other call.
    static void Prepare(lua_State* state, int methodsIndex);

    // Pushes the entity's handle, made on first use. The entity must be in the scene.
    void Push(lua_State* state, EntityHandle entity);
    // Pushes a new handle that is dead from the start: an entity met after it left the scene.
    void PushGone(lua_State* state);

    // The entity of the handle at index: none when the value is no handle, kNullEntity when
    // its entity is gone.
    std::optional<EntityHandle> EntityAt(lua_State* state, int index);

    // The entity is gone, or about to be: its handle answers kNullEntity from now on.
    void Kill(lua_State* state, EntityHandle entity);

    // Kills the handles whose entities left the scene by other ways than Kill.
    void Sweep(lua_State* state, const Scene& scene);

    // True the first time it is asked for the entity's handle: the entity's first frame.
    bool Start(EntityHandle entity);

    // Slots held, live or free for reuse: at most as many as handles were ever live at once.
    std::size_t SlotCount() const { return slots.size(); }

private:
    // A slot is reused once its handle is dead. The handle's entry in the state's slot table
    // holds the slot's generation beside its number, so a dead handle that a script still holds
    // is told from the slot's later handles.
    struct Slot {
        EntityHandle entity = kNullEntity; // kNullEntity once dead
        int tableRef = 0;
        const void* table = nullptr; // the handle's address, unique while tableRef holds it
        bool started = false;
        std::uint32_t generation = 0; // counts the handles the slot has held
    };

    std::uint32_t SlotOf(lua_State* state, EntityHandle entity);
    std::uint32_t NewSlot(lua_State* state, EntityHandle entity);
    // Lets the state collect the handle once no script holds it.
    void Release(lua_State* state, std::uint32_t slot);

    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    // The slot of a live entity's handle, or none.
    std::uint32_t Find(EntityHandle entity) const;

    std::vector<Slot> slots;                 // by the number each handle carries in the state's slot table
    std::vector<std::uint32_t> freeSlots;    // dead ones, to reuse
    std::vector<std::uint32_t> slotOfIndex;  // by entity index: the slot of the live entity there, or kNoSlot
    // Live handles by address, so the calls of a frame find their entity without a lookup in
    // the state; dead handles are found through the state's slot table. The last one found is
    // kept apart: a script mostly calls several methods of the same handle (its self).
    std::unordered_map<const void*, std::uint32_t> liveByTable;
    const void* lastTable = nullptr;
    std::uint32_t lastSlot = kNoSlot;
};

} // namespace Lmf
