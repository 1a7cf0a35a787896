#pragma once
// The entity registry: a sparse-set store with EnTT's identifier layout and iteration order,
// limited to what the engine uses (create, destroy, clear, emplace, erase, get, try_get, all_of,
// valid, storage size, views over one to three component types), plus what undo needs: create
// with a given identifier, moving an entry back to its old place, and copying the whole store.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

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

namespace detail {

inline std::size_t NextComponentTypeId()
{
    static std::size_t counter = 0;
    return counter++;
}

template <typename T>
std::size_t ComponentTypeId()
{
    static const std::size_t id = NextComponentTypeId();
    return id;
}

// Sparse set of entity indices. Dense order is insertion order; views walk it backwards.
// Removal keeps the order of the rest (EnTT's default swap-and-pop would move the newest entry
// into the gap, reordering the hierarchy and changing which camera a view meets first).
struct SparseSet {
    static constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;

    std::vector<std::uint32_t> sparse; // entity index -> position in dense
    std::vector<EntityHandle> dense;

    virtual ~SparseSet() = default;

    bool Contains(EntityHandle e) const
    {
        const std::uint32_t index = EntityIndex(e);
        return index < sparse.size() && sparse[index] != kAbsent && dense[sparse[index]] == e;
    }

    std::uint32_t PositionOf(EntityHandle e) const { return sparse[EntityIndex(e)]; }

    void Insert(EntityHandle e)
    {
        const std::uint32_t index = EntityIndex(e);
        if (index >= sparse.size())
            sparse.resize(index + 1, kAbsent);
        sparse[index] = static_cast<std::uint32_t>(dense.size());
        dense.push_back(e);
    }

    virtual void Clear()
    {
        sparse.clear();
        dense.clear();
    }

    virtual void Erase(EntityHandle e)
    {
        const std::uint32_t position = PositionOf(e);
        dense.erase(dense.begin() + position);
        sparse[EntityIndex(e)] = kAbsent;
        Reindex(position, static_cast<std::uint32_t>(dense.size()));
    }

    // Moves e's entry to position, shifting the entries between by one.
    virtual void Relocate(EntityHandle e, std::uint32_t position)
    {
        const std::uint32_t from = PositionOf(e);
        RotateRange(dense, from, position);
        Reindex(std::min(from, position), std::max(from, position) + 1);
    }

    virtual std::unique_ptr<SparseSet> Clone() const = 0;

protected:
    // Moves the element at from to to, shifting the elements between; for dense and components alike.
    template <typename Sequence>
    static void RotateRange(Sequence& sequence, std::uint32_t from, std::uint32_t to)
    {
        const auto at = [&sequence](std::uint32_t i) { return sequence.begin() + i; };
        if (from < to)
            std::rotate(at(from), at(from + 1), at(to + 1));
        else if (to < from)
            std::rotate(at(to), at(from), at(from + 1));
    }

private:
    void Reindex(std::uint32_t begin, std::uint32_t end)
    {
        for (std::uint32_t i = begin; i < end; ++i)
            sparse[EntityIndex(dense[i])] = i;
    }
};

// Components live in a deque so references stay valid while more are added.
template <typename T>
struct Storage final : SparseSet {
    std::deque<T> components;

    template <typename... Args>
    T& Emplace(EntityHandle e, Args&&... args)
    {
        Insert(e);
        if constexpr (std::is_aggregate_v<T>)
            return components.emplace_back(T{std::forward<Args>(args)...});
        else
            return components.emplace_back(std::forward<Args>(args)...);
    }

    T& Get(EntityHandle e) { return components[PositionOf(e)]; }
    const T& Get(EntityHandle e) const { return components[PositionOf(e)]; }

    void Clear() override
    {
        SparseSet::Clear();
        components.clear();
    }

    void Erase(EntityHandle e) override
    {
        components.erase(components.begin() + PositionOf(e));
        SparseSet::Erase(e);
    }

    void Relocate(EntityHandle e, std::uint32_t position) override
    {
        RotateRange(components, PositionOf(e), position);
        SparseSet::Relocate(e, position);
    }

    std::unique_ptr<SparseSet> Clone() const override { return std::make_unique<Storage>(*this); }
};

} // namespace detail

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
    detail::SparseSet* lead = nullptr;
    std::tuple<detail::Storage<Components>*...> pools;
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

    // Destroys one entity and its components; the others keep their order everywhere.
    void destroy(EntityHandle e)
    {
        for (auto& pool : pools)
            if (pool && pool->Contains(e))
                pool->Erase(e);
        Release(EntityIndex(e));
    }

    // Destroys every entity and component. Indices are recycled later with a bumped version,
    // so no identifier from before the clear passes valid() again.
    void clear()
    {
        for (auto& pool : pools)
            if (pool)
                pool->Clear();
        for (std::size_t i = slots.size(); i-- > 0;)
            if (EntityIndex(slots[i]) == i) // not already free
                Release(static_cast<std::uint32_t>(i));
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
                copy.pools[i] = pools[i]->Clone();
        return copy;
    }

    bool valid(EntityHandle e) const
    {
        const std::uint32_t index = EntityIndex(e);
        return !IsNull(e) && index < slots.size() && slots[index] == e;
    }

    template <typename T, typename... Args>
    T& emplace(EntityHandle e, Args&&... args)
    {
        return Pool<T>().Emplace(e, std::forward<Args>(args)...);
    }

    // Removes a component the entity has; the other entities keep their order in its storage.
    template <typename T>
    void erase(EntityHandle e)
    {
        Pool<T>().Erase(e);
    }

    template <typename T>
    T& get(EntityHandle e)
    {
        return Pool<T>().Get(e);
    }

    template <typename T>
    T* try_get(EntityHandle e)
    {
        return const_cast<T*>(std::as_const(*this).template try_get<T>(e));
    }

    template <typename T>
    const T* try_get(EntityHandle e) const
    {
        const auto* pool = FindPool<T>();
        return pool && pool->Contains(e) ? &pool->Get(e) : nullptr;
    }

    template <typename... T>
    bool all_of(EntityHandle e) const
    {
        return (HasComponent<T>(e) && ...);
    }

    // Number of components of one type in the scene.
    template <typename T>
    std::size_t size() const
    {
        const auto* pool = FindPool<T>();
        return pool ? pool->dense.size() : 0;
    }

    template <typename... T>
    View<T...> view()
    {
        return View<T...>(*this);
    }

    template <typename T>
    detail::Storage<T>& Pool()
    {
        const std::size_t id = detail::ComponentTypeId<T>();
        if (id >= pools.size())
            pools.resize(id + 1);
        if (!pools[id])
            pools[id] = std::make_unique<detail::Storage<T>>();
        return static_cast<detail::Storage<T>&>(*pools[id]);
    }

private:
    template <typename T>
    const detail::Storage<T>* FindPool() const
    {
        const std::size_t id = detail::ComponentTypeId<T>();
        return id < pools.size() ? static_cast<const detail::Storage<T>*>(pools[id].get()) : nullptr;
    }

    template <typename T>
    detail::Storage<T>* FindPool()
    {
        return const_cast<detail::Storage<T>*>(std::as_const(*this).template FindPool<T>());
    }

    template <typename T>
    bool HasComponent(EntityHandle e) const
    {
        const auto* pool = FindPool<T>();
        return pool && pool->Contains(e);
    }

    // Frees an index with its version bumped, at the head of the free list.
    void Release(std::uint32_t index)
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
    std::vector<std::unique_ptr<detail::SparseSet>> pools;
};

template <typename... Components>
View<Components...>::View(Registry& registry)
    : pools(&registry.Pool<Components>()...)
{
    std::apply(
        [this](auto*... pool) {
            for (detail::SparseSet* candidate : {static_cast<detail::SparseSet*>(pool)...})
                if (!lead || candidate->dense.size() < lead->dense.size())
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
    for (std::size_t i = lead->dense.size(); i-- > 0;) {
        const EntityHandle e = lead->dense[i];
        const bool inAll = std::apply([e](auto*... pool) { return (pool->Contains(e) && ...); }, pools);
        if (!inAll)
            continue;
        std::apply([&](auto*... pool) { func(e, pool->Get(e)...); }, pools);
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
