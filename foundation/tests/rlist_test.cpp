/*
 * Checks RList, an index-addressed list of void pointers with a 16-bit count, a limit that grows
 * by a fixed delta, and an owner flag. It also checks RTypedList, its typed form. Bad indexes and
 * impossible growth do not throw: the list shows a "List Error" box with its name, limit, delta
 * and owner, and leaves its contents as they were, which BoxCapture records. block gives each
 * element its own heap allocation, and Tracked logs the order in which a typed list destroys its
 * elements.
 */
#include "foundation/rlist.h"
#include "support/support.h"
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

int* block(int v)
{
    int* p = static_cast<int*>(std::malloc(sizeof(int)));
    *p = v;
    return p;
}

// An element whose release is observable.
struct Tracked {
    // This is a function-local static, so every Tracked destructor, including those run inside a
    // list, appends to one shared log, and each test clears it first.
    static std::vector<int>& released()
    {
        static std::vector<int> r;
        return r;
    }
    int id;
    explicit Tracked(int i) : id(i) {}
    ~Tracked() { released().push_back(id); }
};

} // namespace

TEST(RList, GrowsByDeltaOnlyWhenFull)
{
    BoxCapture boxes;
    // With limit 4 and delta 2, the fifth Add finds the list full and grows it to 4 + 2 = 6, while
    // the first four leave the limit at 4.
    RList list(4, 2, 1, "grow");
    for (int i = 0; i < 4; ++i)
        list.Add(block(i));
    EXPECT_EQ(list.Limit(), 4);
    list.Add(block(4));
    EXPECT_EQ(list.Limit(), 6);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(*static_cast<int*>(list.GetAt(4)), 4);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST(RList, InsertOrderAndFarIndexAppends)
{
    RList list(2, 2, 1);
    list.Add(block(1));
    list.Add(block(3));
    list.Insert(block(2), 1);
    // An index past the count appends instead of failing, so 9 lands after 1, 2, 3.
    list.Insert(block(9), 1000);
    std::vector<int> seen;
    for (int16_t i = 0; i < list.Count(); ++i)
        seen.push_back(*static_cast<int*>(list.GetAt(i)));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 9}));
}

TEST(RList, RemoveOfTwiceHeldAddressReleasesOnceAndFirstSlotOnly)
{
    RList list(4, 2, 0);
    int* shared = block(7);
    int* other = block(8);
    list.Add(shared);
    list.Add(other);
    list.Add(shared);
    // Remove acts only on the first slot that holds shared, so the later slot still holds the same
    // address.
    list.Remove(shared);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetAt(0), other);
    EXPECT_EQ(list.GetAt(1), shared);  // the dangling second slot is the caller's business
    // Detach takes the remaining slot out without releasing it, so the block is not released a
    // second time.
    list.Detach(shared);
    list.Remove(other);
    EXPECT_EQ(list.Count(), 0);
}

TEST(RList, BadIndexShowsTheBoxAndTouchesNothing)
{
    BoxCapture boxes;
    RList list(4, 2, 1, "Machines");
    list.Add(block(1));
    // Both -1 and the count itself are out of range, and each call returns nullptr and shows one
    // box.
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(1), nullptr);
    int* refused = block(5);
    list.SetAt(refused, 3);  // refused: the block stays ours
    std::free(refused);
    // RemoveAt and FreeAt on bad indexes also show boxes, making five in all with the two GetAt
    // calls and SetAt, while the count stays 1.
    list.RemoveAt(1);
    list.FreeAt(5);
    EXPECT_EQ(list.Count(), 1);
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].caption, "List Error");
    EXPECT_EQ(shown[0].text, "List Name : Machines[1] \nLimit = 4\nDelta =2\nOwner = 1\nIndex = -1\n");
    EXPECT_EQ(shown[4].text, "List Name : Machines[1] \nLimit = 4\nDelta =2\nOwner = 1\nIndex = 5\n");
}

TEST(RList, RemoveOfAbsentElementNamesIndexMinusOne)
{
    BoxCapture boxes;
    RList list(4, 2, 0);
    int absent = 0;
    list.Add(block(1));
    list.Remove(&absent);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // A list given no name reports itself as Unknown, and a pointer it does not hold is reported
    // at index -1.
    EXPECT_EQ(boxes.boxes()[0].text, "List Name : Unknown[1] \nLimit = 4\nDelta =2\nOwner = 0\nIndex = -1\n");
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
}

TEST(RList, GrowthThatCannotHappenRefusesTheInsert)
{
    struct Case {
        int16_t limit, delta;
        const char* why;
    };
    // Each case fills the list to its limit and then needs growth for one more Add. A delta of 0
    // or below adds no room, and 32767 + 5 does not fit an int16, so the Add is refused with a
    // single box.
    const Case cases[] = {
        {1, 0, "delta 0"},
        {1, -3, "negative delta"},
        {32767, 5, "limit + delta past int16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BoxCapture boxes;
        RList list(c.limit, c.delta, 0, "full");
        // The elements are addresses into values rather than heap blocks, and values has one slot
        // more than the limit for the Add that is refused.
        std::vector<int> values(static_cast<size_t>(c.limit) + 1);
        for (int16_t i = 0; i < c.limit; ++i)
            list.Add(&values[static_cast<size_t>(i)]);
        list.Add(&values.back());
        EXPECT_EQ(list.Count(), c.limit);
        EXPECT_EQ(list.Limit(), c.limit);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        // With no index involved, the box shows the filled range 0 TO limit-1 and leaves out the
        // Index line.
        EXPECT_EQ(boxes.boxes()[0].text, "List Name : full[0 TO " + std::to_string(c.limit - 1) +
                                             "] \nLimit = " + std::to_string(c.limit) + "\nDelta =" +
                                             std::to_string(c.delta) + "\nOwner = 0\n");
    }
}

// A list may hold as many elements as its 16-bit count can: the step that
// would pass 32767 stops there, and only the one after it is refused.
TEST(RList, LastGrowthStopsAt32767)
{
    BoxCapture boxes;
    // 32765 + 5 = 32770 would pass the int16 range, so the growth stops at 32767 instead of being
    // refused. Only the Add after that finds no room.
    RList list(32765, 5, 0, "edge");
    std::vector<int> values(32768);
    for (int i = 0; i < 32767; ++i)
        list.Add(&values[static_cast<size_t>(i)]);
    EXPECT_EQ(list.Count(), 32767);
    EXPECT_EQ(list.Limit(), 32767);
    EXPECT_EQ(list.GetAt(32766), &values[32766]);
    EXPECT_TRUE(boxes.boxes().empty());
    list.Add(&values[32767]);
    EXPECT_EQ(list.Count(), 32767);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "List Name : edge[0 TO 32766] \nLimit = 32767\nDelta =5\nOwner = 0\n");
}

TEST(RList, NameIsCutTo78Characters)
{
    BoxCapture boxes;
    const std::string name(100, 'n');
    RList list(1, 1, 0, name.c_str());
    // A 100-character name is kept as its first 78 characters.
    EXPECT_EQ(std::string(list.Name()), std::string(78, 'n'));
    list.GetAt(0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // 12 is the length of "List Name : ", so the prefix checked runs through the cut name and the
    // bracket that follows it.
    EXPECT_EQ(boxes.boxes()[0].text.substr(0, 12 + 78 + 1), "List Name : " + std::string(78, 'n') + "[");
}

TEST(RList, CursorWalksAndWrapsAfterTheLast)
{
    RList list(3, 1, 1);
    list.Add(block(1));
    list.Add(block(2));
    list.Add(block(3));
    std::vector<int> seen;
    plat::BOOL last = plat::FALSE;
    ASSERT_TRUE(list.First());
    // Next returns the current element and sets last on the final one, so the loop stops after
    // three.
    do
        seen.push_back(*static_cast<int*>(list.Next(last)));
    while (!last);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // Wrapped: a new walk starts without First.
    EXPECT_EQ(*static_cast<int*>(list.Next(last)), 1);
    EXPECT_FALSE(last);
    RList empty(1, 1, 0);
    // First on an empty list returns false, so a walk has to check it before calling Next.
    EXPECT_FALSE(empty.First());
}

TEST(RTypedList, OwningListReleasesAsTypeLastToFirst)
{
    Tracked::released().clear();
    {
        RTypedList<Tracked> list(2, 2, 1, "RJob.Inputs");
        list.Add(new Tracked(1));
        list.Add(new Tracked(2));
        list.Add(new Tracked(3));
        // Item returns the element already typed, without the void* cast that RList's GetAt needs.
        EXPECT_EQ(list.Item(1)->id, 2);
    }
    // Leaving scope destroyed the three elements in reverse order: 3, 2, 1.
    EXPECT_EQ(Tracked::released(), (std::vector<int>{3, 2, 1}));
}

TEST(RTypedList, NonOwningListFreesOnlyItsSlots)
{
    Tracked::released().clear();
    Tracked a(1);
    Tracked b(2);
    {
        RTypedList<Tracked> list(2, 2, 0);
        list.Add(&a);
        list.Add(&b);
    }
    // a and b are on the stack, so a non-owning list must not destroy them, and nothing is logged
    // before they leave scope at the end of the test.
    EXPECT_TRUE(Tracked::released().empty());
}

TEST(RTypedList, ClearAndRemoveReleaseWhateverTheOwnerFlag)
{
    Tracked::released().clear();
    RTypedList<Tracked> list(2, 2, 0);
    auto* kept = new Tracked(1);
    auto* gone = new Tracked(2);
    list.Add(kept);
    list.Add(gone);
    list.Add(new Tracked(3));
    list.Remove(gone);
    // Remove destroys the element it takes out, even though this list was built with owner 0.
    EXPECT_EQ(Tracked::released(), (std::vector<int>{2}));
    list.Clear();
    // Clear destroys what is left from last to first: 3, then 1, since 2 is already gone.
    EXPECT_EQ(Tracked::released(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Limit(), 4);  // never shrinks
}
