// The component pages across their boundaries: references stay put while more are added (in a
// copy too), and erasing and relocating keep the order of everything else.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/PagedArray.h"

namespace {

using Lmf::PagedArray;

constexpr int kCount = 200; // past several pages

// Element i holds the text of i, so a value found at another index shows how far it has moved.
PagedArray<std::string> Numbers()
{
    PagedArray<std::string> numbers;
    for (int i = 0; i < kCount; ++i)
        numbers.emplace_back(std::to_string(i));
    return numbers;
}

std::vector<std::string> Contents(const PagedArray<std::string>& numbers)
{
    std::vector<std::string> contents;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        contents.push_back(numbers[i]);
    return contents;
}

TEST(PagedArray, ElementsStayWhereTheyAreWhileMoreAreAddedToTheArrayOrItsCopy)
{
    PagedArray<std::string> numbers;
    std::vector<const std::string*> places;
    // Each address is taken as the element is added, so any later growth that moved it shows in
    // the loop below.
    for (int i = 0; i < kCount; ++i)
        places.push_back(&numbers.emplace_back(std::to_string(i)));
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(&numbers[i], places[i]) << i;

    PagedArray<std::string> copy = numbers;
    places.clear();
    for (int i = 0; i < kCount; ++i)
        places.push_back(&copy[i]);
    // Grows the copy from 200 to 600 elements, past the pages it was copied with.
    for (int i = kCount; i < 3 * kCount; ++i)
        copy.emplace_back(std::to_string(i));
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(&copy[i], places[i]) << i;
    EXPECT_EQ(copy[3 * kCount - 1], std::to_string(3 * kCount - 1));
    // The original must not see what was added to its copy.
    EXPECT_EQ(Contents(numbers), Contents(Numbers()));
    EXPECT_GE(copy.capacity(), copy.size());
}

TEST(PagedArray, EraseAndRelocateAcrossPagesKeepTheOrderOfTheRest)
{
    PagedArray<std::string> numbers = Numbers();
    std::vector<std::string> expected = Contents(numbers);
    numbers.erase(5);
    expected.erase(expected.begin() + 5);
    numbers.relocate(150, 3);
    // Erasing 5 moved later elements down one, so index 150 holds "151". Inserting at 3 first
    // pushes the old entry to 151, which is then erased.
    expected.insert(expected.begin() + 3, "151");
    expected.erase(expected.begin() + 151);
    numbers.relocate(10, 180);
    // Moving towards the end inserts at 181, because erasing index 10 afterwards brings the
    // element back to 180.
    expected.insert(expected.begin() + 181, "10");
    expected.erase(expected.begin() + 10);
    EXPECT_EQ(Contents(numbers), expected);

    while (numbers.size() > 0)
        numbers.erase(numbers.size() - 1);
    // An array emptied from the back must still accept new elements.
    numbers.emplace_back("again");
    EXPECT_EQ(Contents(numbers), std::vector<std::string>{"again"});
}

} // namespace
