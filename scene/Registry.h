#pragma once
// The entity registry: a sparse-set store with EnTT's identifier layout and iteration order,
// limited to what the engine uses (create, destroy, clear, emplace, erase, get, try_get, all_of,
// valid, storage size, views over one to three component types), plus what undo needs: create
// with a given identifier, moving an entry back to its old place, and copying the whole store.
// Names: the registry's, storages' and views' members are lower case, as EnTT's are, so callers
// read as EnTT code; types, free functions and constants follow the engine (EntityIndex,
// kNullEntity). What a call asks of its caller is checked with LMF_ASSERT: an entity a storage
// holds for index, get, erase and relocate; a live one without the component for emplace; a
// live one for destroy.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Assert.h"
#include "scene/PagedArray.h"

namespace Lmf {

// 32 bits: low 20 bits are the index, high 12 bits the version.
enum class EntityHandle : std::uint32_t {};

inline constexpr std::uint32_t kEntityIndexMask = 0xFFFFFu;
inline constexpr std::uint32_t kEntityVersionMask = 0xFFFu;
inline constexpr std::uint32_t kEntityVersionShift = 20u;

// Indices run from 0 to one below the null index, so a scene holds at most this many entities.
inline constexpr std::size_t kMaxEntities = kEntityIndexMask;

// The editor's "no selection": every bit set. Any identifier whose index bits are all ones is null.
inline constexpr EntityHandle kNullEntity = EntityHandle{0xFFFFFFFFu};

constexpr std::uint32_t EntityIndex(EntityHandle e) { return static_cast<std::uint32_t>(e) & kEntityIndexMask; }
constexpr std::uint32_t EntityVersion(EntityHandle e) { return static_cast<std::uint32_t>(e) >> kEntityVersionShift; }
constexpr bool IsNull(EntityHandle e) { return EntityIndex(e) == kEntityIndexMask; }
constexpr EntityHandle MakeEntity(std::uint32_t index, std::uint32_t version)
{
    return EntityHandle{(index & kEntityIndexMask) | ((version & kEntityVersionMask) << kEntityVersionShift)};
}

// Sparse set of entity indices. Insertion order is kept, on removal too (EnTT's default
// swap-and-pop would move the newest entry into the gap, reordering the hierarchy and changing
// which camera a view meets first); views walk it newest first.
class SparseSet {
public:
    using iterator = std::vector<EntityHandle>::const_iterator;
    using reverse_iterator = std::vector<EntityHandle>::const_reverse_iterator;

    virtual ~SparseSet() = default;

    bool contains(EntityHandle e) const { return find(e) != npos; }

    // The place of a contained entity in insertion order, 0 for the oldest.
    std::size_t index(EntityHandle e) const
    {
        LMF_ASSERT(contains(e));
        return sparse[EntityIndex(e)];
    }

    std::size_t size() const { return dense.size(); }

    // The place of e in insertion order, or npos when the set does not hold it: contains and
    // index in one look-up.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t find(EntityHandle e) const
    {
        const std::uint32_t index = EntityIndex(e);
        if (index >= sparse.size() || sparse[index] == kAbsent || dense[sparse[index]] != e)
            return npos;
        return sparse[index];
    }

    // Oldest first; rbegin() to rend() is newest first, the order of views.
    iterator begin() const { return dense.begin(); }
    iterator end() const { return dense.end(); }
    reverse_iterator rbegin() const { return dense.rbegin(); }
    reverse_iterator rend() const { return dense.rend(); }

    virtual void clear()
    {
        sparse.clear();
        dense.clear();
    }

    virtual void erase(EntityHandle e)
    {
        const std::size_t position = index(e);
        dense.erase(dense.begin() + static_cast<std::ptrdiff_t>(position));
        sparse[EntityIndex(e)] = kAbsent;
        reindex(position, dense.size());
    }

    // Moves e's entry to position, shifting the entries between by one.
    virtual void relocate(EntityHandle e, std::size_t position)
    {
        LMF_ASSERT(position < size());
        const std::size_t from = index(e);
        rotate_dense(from, position);
        reindex(std::min(from, position), std::max(from, position) + 1);
    }

    virtual std::unique_ptr<SparseSet> clone() const = 0;

protected:
    void insert(EntityHandle e)
    {
        LMF_ASSERT(!IsNull(e) && !contains(e)); // one component of a type per entity
        const std::uint32_t index = EntityIndex(e);
        if (index >= sparse.size())
            sparse.resize(index + 1, kAbsent);
        sparse[index] = static_cast<std::uint32_t>(dense.size());
        dense.push_back(e);
    }

private:
    static constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;

    // Moves the entry at from to to, shifting the entries between.
    void rotate_dense(std::size_t from, std::size_t to)
    {
        const auto at = [this](std::size_t i) { return dense.begin() + static_cast<std::ptrdiff_t>(i); };
        if (from < to)
            std::rotate(at(from), at(from + 1), at(to + 1));
        else if (to < from)
            std::rotate(at(to), at(from), at(from + 1));
    }

    void reindex(std::size_t begin, std::size_t end)
    {
        for (std::size_t i = begin; i < end; ++i)
            sparse[EntityIndex(dense[i])] = static_cast<std::uint32_t>(i);
    }

    std::vector<std::uint32_t> sparse; // entity index -> position in dense
    std::vector<EntityHandle> dense;
};

// The components of one type, in the order of their entities in the set. They live in pages
// that never move, so references stay valid while more are added, and long enough that a view
// reads them in order through memory.
template <typename T>
class Storage final : public SparseSet {
public:
    template <typename... Args>
    T& emplace(EntityHandle e, Args&&... args)
    {
        insert(e);
        if constexpr (std::is_aggregate_v<T>)
            return components.emplace_back(T{std::forward<Args>(args)...});
        else
            return components.emplace_back(std::forward<Args>(args)...);
    }

    T& get(EntityHandle e) { return components[index(e)]; }
    const T& get(EntityHandle e) const { return components[index(e)]; }
    T* try_get(EntityHandle e) { return const_cast<T*>(std::as_const(*this).try_get(e)); }
    const T* try_get(EntityHandle e) const
    {
        const std::size_t position = find(e);
        return position == npos ? nullptr : &components[position];
    }

    // Element slots the pages hold, used or not.
    std::size_t capacity() const { return components.capacity(); }

    void clear() override
    {
        SparseSet::clear();
        components.clear();
    }

    void erase(EntityHandle e) override
    {
        components.erase(index(e));
        SparseSet::erase(e);
    }

    void relocate(EntityHandle e, std::size_t position) override
    {
        const std::size_t from = index(e);
        SparseSet::relocate(e, position); // checks position first
        components.relocate(from, position);
    }

    std::unique_ptr<SparseSet> clone() const override { return std::make_unique<Storage>(*this); }

private:
    PagedArray<T> components;
};

class Registry;

// Iterates the entities holding every listed component. Like EnTT, it walks the smallest
// storage (the first listed on a tie) from its newest entry to its oldest.
template <typename... Components>
class View {
public:
    explicit View(Registry& registry);

    template <typename Func>
    void each(Func&& func);

    // Entities in view order, collected; handy for tests and for loops that change the scene.
    std::vector<EntityHandle> entities();

private:
    SparseSet* lead = nullptr;
    std::tuple<Storage<Components>*...> pools;
};

class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete; // a whole scene is copied only on purpose, through clone()
    Registry& operator=(const Registry&) = delete;
    Registry(Registry&&) = default;
    Registry& operator=(Registry&&) = default;

    EntityHandle create()
    {
        if (freeHead != kEntityIndexMask) {
            const std::uint32_t index = freeHead;
            const std::uint32_t version = EntityVersion(slots[index]);
            freeHead = EntityIndex(slots[index]);
            slots[index] = MakeEntity(index, version);
            return slots[index];
        }
        const auto index = static_cast<std::uint32_t>(slots.size());
        // The next index would read as null, and wrapping would hand out a live identifier again.
        if (index == kMaxEntities)
            throw std::length_error("the scene already holds the most entities it can (" +
                                    std::to_string(kMaxEntities) + ")");
        slots.push_back(MakeEntity(index, 0));
        return slots.back();
    }

    // Creates hint itself when its index is free, as EnTT's create(hint) does (undo brings an
    // entity back under its old identifier); otherwise a new entity as create() gives it.
    EntityHandle create(EntityHandle hint)
    {
        const std::uint32_t index = EntityIndex(hint);
        if (IsNull(hint) || (index < slots.size() && EntityIndex(slots[index]) == index))
            return create();
        while (slots.size() <= index) { // indices skipped on the way become free ones
            slots.push_back(MakeEntity(freeHead, 0));
            freeHead = static_cast<std::uint32_t>(slots.size() - 1);
        }
        // Unlink the index from the free list, whose links are the index bits of free slots.
        const std::uint32_t next = EntityIndex(slots[index]);
        if (freeHead == index) {
            freeHead = next;
        } else {
            std::uint32_t previous = freeHead;
            while (EntityIndex(slots[previous]) != index)
                previous = EntityIndex(slots[previous]);
            slots[previous] = MakeEntity(next, EntityVersion(slots[previous]));
        }
        slots[index] = hint;
        return hint;
    }

    // Destroys one live entity and its components; the others keep their order everywhere.
    void destroy(EntityHandle e)
    {
        LMF_ASSERT(valid(e));
        for (auto& pool : pools)
            if (pool && pool->contains(e))
                pool->erase(e);
        release(EntityIndex(e));
    }

    // Destroys every entity and component. Indices are recycled later with a bumped version,
    // so no identifier from before the clear passes valid() again.
    void clear()
    {
        for (auto& pool : pools)
            if (pool)
                pool->clear();
        for (std::size_t i = slots.size(); i-- > 0;)
            if (EntityIndex(slots[i]) == i) // not already free
                release(static_cast<std::uint32_t>(i));
    }

    // An independent copy with the same identifiers, free list and storage orders: a scene kept
    // aside (during play, or from before a load) that can later be moved back in whole.
    Registry clone() const
    {
        Registry copy;
        copy.slots = slots;
        copy.freeHead = freeHead;
        copy.pools.resize(pools.size());
        for (std::size_t i = 0; i < pools.size(); ++i)
            if (pools[i])
                copy.pools[i] = pools[i]->clone();
        return copy;
    }

    bool valid(EntityHandle e) const
    {
        const std::uint32_t index = EntityIndex(e);
        return !IsNull(e) && index < slots.size() && slots[index] == e;
    }

    // Whether a live entity, e or another version of it, holds e's index.
    bool occupied(EntityHandle e) const
    {
        const std::uint32_t index = EntityIndex(e);
        return !IsNull(e) && index < slots.size() && EntityIndex(slots[index]) == index;
    }

    // Gives a live entity a component of a type it does not hold yet.
    template <typename T, typename... Args>
    T& emplace(EntityHandle e, Args&&... args)
    {
        LMF_ASSERT(valid(e));
        return storage<T>().emplace(e, std::forward<Args>(args)...);
    }

    // Removes a component the entity has; the other entities keep their order in its storage.
    template <typename T>
    void erase(EntityHandle e)
    {
        storage<T>().erase(e);
    }

    template <typename T>
    T& get(EntityHandle e)
    {
        return storage<T>().get(e);
    }

    template <typename T>
    T* try_get(EntityHandle e)
    {
        return const_cast<T*>(std::as_const(*this).template try_get<T>(e));
    }

    template <typename T>
    const T* try_get(EntityHandle e) const
    {
        const auto* pool = find_storage<T>();
        return pool ? pool->try_get(e) : nullptr;
    }

    template <typename... T>
    bool all_of(EntityHandle e) const
    {
        return (has<T>(e) && ...);
    }

    // Number of components of one type in the scene.
    template <typename T>
    std::size_t size() const
    {
        const auto* pool = find_storage<T>();
        return pool ? pool->size() : 0;
    }

    template <typename... T>
    View<T...> view()
    {
        return View<T...>(*this);
    }

    // The components of one type, made empty on first use.
    template <typename T>
    Storage<T>& storage()
    {
        const std::size_t id = type_id<T>();
        if (id >= pools.size())
            pools.resize(id + 1);
        if (!pools[id])
            pools[id] = std::make_unique<Storage<T>>();
        return static_cast<Storage<T>&>(*pools[id]);
    }

private:
    static std::size_t next_type_id()
    {
        static std::size_t counter = 0;
        return counter++;
    }

    template <typename T>
    static std::size_t type_id()
    {
        static const std::size_t id = next_type_id();
        return id;
    }

    template <typename T>
    const Storage<T>* find_storage() const
    {
        const std::size_t id = type_id<T>();
        return id < pools.size() ? static_cast<const Storage<T>*>(pools[id].get()) : nullptr;
    }

    template <typename T>
    Storage<T>* find_storage()
    {
        return const_cast<Storage<T>*>(std::as_const(*this).template find_storage<T>());
    }

    template <typename T>
    bool has(EntityHandle e) const
    {
        const auto* pool = find_storage<T>();
        return pool && pool->contains(e);
    }

    // Frees an index with its version bumped, at the head of the free list.
    void release(std::uint32_t index)
    {
        std::uint32_t version = (EntityVersion(slots[index]) + 1) & kEntityVersionMask;
        if (version == kEntityVersionMask) // the all-ones version is reserved, as in EnTT
            version = 0;
        slots[index] = MakeEntity(freeHead, version);
        freeHead = index;
    }

    // slots[i] holds the live identifier of index i, or, when free, the next free index and
    // the version the index will take when it is reused.
    std::vector<EntityHandle> slots;
    std::uint32_t freeHead = kEntityIndexMask;
    std::vector<std::unique_ptr<SparseSet>> pools;
};

template <typename... Components>
View<Components...>::View(Registry& registry)
    : pools(&registry.storage<Components>()...)
{
    std::apply(
        [this](auto*... pool) {
            for (SparseSet* candidate : {static_cast<SparseSet*>(pool)...})
                if (!lead || candidate->size() < lead->size())
                    lead = candidate;
        },
        pools);
}

template <typename... Components>
template <typename Func>
void View<Components...>::each(Func&& func)
{
    // Walk by position so that components added to other entities during the walk do not
    // disturb it; entities added to the lead storage during the walk are not visited.
    for (std::size_t i = lead->size(); i-- > 0;) {
        const EntityHandle e = lead->begin()[static_cast<std::ptrdiff_t>(i)];
        // One look-up per storage finds the component or its absence.
        const auto found = std::apply([e](auto*... pool) { return std::tuple(pool->try_get(e)...); }, pools);
        const bool inAll = std::apply([](auto*... component) { return ((component != nullptr) && ...); }, found);
        if (!inAll)
            continue;
        std::apply([&](auto*... component) { func(e, *component...); }, found);
    }
}

template <typename... Components>
std::vector<EntityHandle> View<Components...>::entities()
{
    std::vector<EntityHandle> result;
    each([&result](EntityHandle e, Components&...) { result.push_back(e); });
    return result;
}

using Scene = Registry;

} // namespace Lmf
