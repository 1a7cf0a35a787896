#pragma once
// A sequence whose elements never move while more are added, as a deque's, but kept in a few
// long runs: page k holds kFirstPage * 2^k elements, so a table of n components lies in about
// log2(n) blocks and a walk over it streams through memory, where a deque's 512-byte nodes lie
// scattered among every other allocation. Erasing and relocating shift the elements between, so
// the order is kept. An index passed in is below size() (LMF_ASSERT checks it).

#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

#include "base/Assert.h"

namespace Lmf {

template <typename T>
class PagedArray {
public:
    PagedArray() = default;
    PagedArray(PagedArray&& other) noexcept { *this = std::move(other); }
    PagedArray& operator=(PagedArray&& other) noexcept
    {
        pages = std::move(other.pages);
        count = std::exchange(other.count, 0);
        return *this;
    }
    // A copy reserves the same pages, so adding to it keeps references valid too.
    PagedArray(const PagedArray& other) { *this = other; }
    PagedArray& operator=(const PagedArray& other)
    {
        if (this == &other)
            return *this;
        pages.clear();
        pages.reserve(other.pages.size());
        for (const std::vector<T>& page : other.pages) {
            std::vector<T>& copy = pages.emplace_back();
            copy.reserve(PageCapacity(pages.size() - 1));
            copy.insert(copy.end(), page.begin(), page.end());
        }
        count = other.count;
        return *this;
    }

    std::size_t size() const { return count; }

    // Element slots held, used or not: what the pages take.
    std::size_t capacity() const { return kFirstPage * ((std::size_t{1} << pages.size()) - 1); }

    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        if (pages.empty() || pages.back().size() == PageCapacity(pages.size() - 1)) {
            std::vector<T> page;
            page.reserve(PageCapacity(pages.size()));
            pages.push_back(std::move(page));
        }
        T& added = pages.back().emplace_back(std::forward<Args>(args)...);
        ++count;
        return added;
    }

    T& operator[](std::size_t i) { return const_cast<T&>(std::as_const(*this)[i]); }
    const T& operator[](std::size_t i) const
    {
        LMF_ASSERT(i < count);
        // Page k starts at kFirstPage * (2^k - 1).
        const std::size_t run = i / kFirstPage + 1;
        const auto page = static_cast<std::size_t>(std::bit_width(run) - 1);
        return pages[page][i - kFirstPage * ((std::size_t{1} << page) - 1)];
    }

    void clear()
    {
        pages.clear();
        count = 0;
    }

    // Removes element i; those after it move up by one.
    void erase(std::size_t i)
    {
        LMF_ASSERT(i < count);
        for (; i + 1 < count; ++i)
            (*this)[i] = std::move((*this)[i + 1]);
        pages.back().pop_back();
        if (pages.back().empty())
            pages.pop_back();
        --count;
    }

    // Moves element from to position to, shifting the elements between by one.
    void relocate(std::size_t from, std::size_t to)
    {
        LMF_ASSERT(from < count && to < count);
        T moving = std::move((*this)[from]);
        for (; from < to; ++from)
            (*this)[from] = std::move((*this)[from + 1]);
        for (; from > to; --from)
            (*this)[from] = std::move((*this)[from - 1]);
        (*this)[to] = std::move(moving);
    }

private:
    static constexpr std::size_t kFirstPage = 16;

    static std::size_t PageCapacity(std::size_t page) { return kFirstPage << page; }

    std::vector<std::vector<T>> pages;
    std::size_t count = 0;
};

} // namespace Lmf
