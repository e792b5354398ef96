// The record containers of the mesh: the block store (order, stable
// addresses, removal, splicing, compaction) and the inline edge vector.

#include <Lumivar/mesh/InlineVector.h>
#include <Lumivar/mesh/RecordStore.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// A record that owns heap memory once its list spills, so that a missed
// destructor shows as a leak in sanitized builds.
struct Record {
  int id = 0;
  lmesh::InlineVector<int, 2> list;
};

using Store = lmesh::RecordStore<Record>;

std::vector<int> ids(const Store &store)
{
  std::vector<int> result;
  for (const Record &r : store)
    result.push_back(r.id);
  return result;
}

std::vector<Record *> fill(Store &store, int first, int count)
{
  std::vector<Record *> made;
  for (int i = 0; i < count; ++i) {
    Record &r = store.emplace_back();
    r.id = first + i;
    r.list.assign(size_t(i % 5), i); // some spill to the heap
    made.push_back(&r);
  }
  return made;
}

TEST(RecordStore, RemovalKeepsOrderAddressesAndCounts)
{
  Store store;
  const std::vector<Record *> made = fill(store, 0, 1000); // several blocks
  std::vector<int> expected;
  for (int i = 0; i < 1000; ++i) {
    if (i % 3 == 0 || i == 999)
      store.erase(made[size_t(i)]);
    else
      expected.push_back(i);
  }
  EXPECT_EQ(ids(store), expected);
  EXPECT_EQ(store.size(), expected.size());
  EXPECT_EQ(store.front().id, 1);
  EXPECT_EQ(store.back().id, 998);
  EXPECT_EQ(&store.back(), made[998]);
  // Later records take new slots: the order stays the order of appending.
  fill(store, 1000, 3);
  EXPECT_EQ(store.back().id, 1002);
  for (int i : expected)
    EXPECT_EQ(made[size_t(i)]->id, i);

  // Erasing through an iterator returns the next live record.
  auto it = store.begin();
  ++it;
  it = store.erase(it);
  EXPECT_EQ(it->id, 4);

  for (Record &r : store)
    store.erase(&r); // the current record may go: iteration moves on
  EXPECT_TRUE(store.empty());
  EXPECT_EQ(store.begin(), store.end());
}

TEST(RecordStore, IterationSeesRecordsAppendedWhileItRuns)
{
  Store store;
  fill(store, 0, 3);
  int visited = 0;
  for (Record &r : store) {
    ++visited;
    if (r.id < 300)
      store.emplace_back().id = r.id + 3; // also across block ends
  }
  EXPECT_EQ(visited, 303);
}

TEST(RecordStore, SpliceMovesRecordsWithoutMovingThem)
{
  Store a, b;
  std::vector<Record *> inA = fill(a, 0, 20);
  std::vector<Record *> inB = fill(b, 100, 300);
  a.erase(inA[19]);
  b.erase(inB[0]);
  a.splice(a.end(), b);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(a.size(), 19u + 299u);
  std::vector<int> expected;
  for (int i = 0; i < 19; ++i)
    expected.push_back(i);
  for (int i = 101; i < 400; ++i)
    expected.push_back(i);
  EXPECT_EQ(ids(a), expected);
  EXPECT_TRUE(a.contains(inB[5]));
  EXPECT_FALSE(b.contains(inB[5]));
  a.erase(inB[5]); // records of b are now removed through a
  a.emplace_back().id = 400;
  EXPECT_EQ(a.back().id, 400);
  b.emplace_back().id = 7; // b is usable again
  EXPECT_EQ(ids(b), std::vector<int>{7});
}

TEST(RecordStore, CompactionPacksInOrderWhereItWasPlanned)
{
  for (int keepEvery : {1, 2, 7, 1000}) {
    Store store;
    const std::vector<Record *> made = fill(store, 0, 700);
    std::vector<int> expected;
    for (int i = 0; i < 700; ++i) {
      if (i % keepEvery)
        store.erase(made[size_t(i)]);
      else
        expected.push_back(i);
    }
    std::vector<Record *> planned;
    store.planCompaction([&](size_t, Record *to) { planned.push_back(to); });
    store.compact();
    EXPECT_EQ(ids(store), expected);
    EXPECT_FALSE(store.hasDead());
    std::vector<Record *> now;
    for (Record &r : store) {
      now.push_back(&r);
      EXPECT_EQ(r.list.size(), size_t(r.id % 5)); // moved with its list
    }
    EXPECT_EQ(now, planned);
    EXPECT_EQ(store.slotCount(), expected.size());
    fill(store, 700, 2);
    EXPECT_EQ(store.back().id, 701);
  }
  Store gone;
  for (Record *r : fill(gone, 0, 50))
    gone.erase(r);
  gone.compact();
  EXPECT_TRUE(gone.empty());
  EXPECT_EQ(gone.slotCount(), 0u);
}

// Reserved room is used by later appends without allocating, keeps the
// order, survives compaction and moves, and goes with splice and clear.
TEST(RecordStore, ReservedRoomTakesLaterAppends)
{
  struct Case {
    int filled, eraseEvery, reserved;
  };
  for (const Case &c : {Case{0, 0, 5}, Case{0, 0, 5000}, Case{3, 0, 4}, Case{100, 3, 90},
                        Case{700, 2, 2000}, Case{10, 1, 10}}) {
    SCOPED_TRACE(testing::Message() << c.filled << " " << c.eraseEvery << " " << c.reserved);
    Store store;
    const std::vector<Record *> made = fill(store, 0, c.filled);
    std::vector<int> expected;
    for (int i = 0; i < c.filled; ++i) {
      if (c.eraseEvery && i % c.eraseEvery == 0)
        store.erase(made[size_t(i)]);
      else
        expected.push_back(i);
    }
    store.reserve(size_t(c.reserved));
    EXPECT_EQ(ids(store), expected);
    const size_t capacity = store.capacity();
    EXPECT_GE(capacity, size_t(c.reserved));
    const int more = std::max(0, c.reserved - int(store.size()));
    fill(store, 1000, more);
    EXPECT_EQ(store.capacity(), capacity); // nothing allocated
    for (int i = 0; i < more; ++i)
      expected.push_back(1000 + i);
    EXPECT_EQ(ids(store), expected);
    EXPECT_EQ(store.slotCount(), size_t(c.filled + more));

    // Room reserved beyond the records stays through compaction and a move.
    store.reserve(store.size() + 500);
    store.compact();
    EXPECT_GE(store.capacity(), expected.size() + 500);
    Store moved(std::move(store));
    EXPECT_EQ(ids(moved), expected);
    const size_t movedCapacity = moved.capacity();
    fill(moved, 5000, 500);
    EXPECT_EQ(moved.capacity(), movedCapacity);
    EXPECT_EQ(moved.back().id, 5499);

    // Splicing a store with reserved room takes its records only.
    Store other;
    other.reserve(3000);
    fill(other, 9000, 2);
    moved.splice(moved.end(), other);
    EXPECT_EQ(moved.back().id, 9001);
    EXPECT_EQ(other.capacity(), 0u);
    moved.clear();
    EXPECT_EQ(moved.capacity(), 0u);
    EXPECT_EQ(moved.begin(), moved.end());
  }
}

// Full blocks come from chunks that several stores may share after a
// splice or a compaction; each store keeps appending where it can, and the
// memory goes back once, whichever store lets go last.
TEST(RecordStore, StoresSharingChunksReleaseThemOnce)
{
  for (int order = 0; order < 4; ++order) {
    SCOPED_TRACE(order);
    auto a = std::make_unique<Store>();
    auto b = std::make_unique<Store>();
    fill(*a, 0, 3000);
    fill(*b, 10000, 3000); // b carves from a chunk of its own
    std::vector<Record *> fromB;
    for (Record &r : *b)
      fromB.push_back(&r);
    a->splice(a->end(), *b);
    fill(*b, 20000, 2000); // b goes on carving its chunk
    fill(*a, 30000, 2000);
    for (size_t i = 0; i < fromB.size(); i += 2)
      a->erase(fromB[i]);
    if (order & 1)
      a->compact(); // a may now carve from b's chunk too
    fill(*a, 40000, 500);
    EXPECT_EQ(a->size(), 3000u + 1500u + 2000u + 500u);
    EXPECT_EQ(a->back().id, 40499);
    EXPECT_EQ(b->size(), 2000u);
    if (order & 2) {
      a.reset();
      fill(*b, 50000, 100);
      EXPECT_EQ(b->back().id, 50099);
    } else {
      b.reset();
      fill(*a, 50000, 100);
      EXPECT_EQ(a->back().id, 50099);
    }
  }
}

#if defined(__SANITIZE_ADDRESS__)
TEST(RecordStore, RemovedRecordsArePoisoned)
{
  Store store;
  std::vector<Record *> made = fill(store, 0, 3);
  store.erase(made[1]);
  EXPECT_TRUE(__asan_address_is_poisoned(made[1]));
  EXPECT_FALSE(__asan_address_is_poisoned(made[0]));
  EXPECT_FALSE(__asan_address_is_poisoned(made[2]));
  // Room not yet used, reserved or not, is poisoned too.
  store.reserve(5000);
  EXPECT_TRUE(__asan_address_is_poisoned(made[2] + 1));
  Record &next = store.emplace_back();
  EXPECT_FALSE(__asan_address_is_poisoned(&next));
  EXPECT_TRUE(__asan_address_is_poisoned(&next + 1));
}
#endif

// Every operation on an InlineVector and a std::vector alike, through the
// inline and the heap state.
TEST(InlineVector, BehavesLikeStdVector)
{
  using Small = lmesh::InlineVector<int, 4>;
  Small s;
  std::vector<int> v;
  auto same = [&] {
    ASSERT_EQ(s.size(), v.size());
    EXPECT_TRUE(std::equal(s.begin(), s.end(), v.begin()));
    EXPECT_TRUE(s == v);
  };
  for (int i = 0; i < 3; ++i) {
    s.push_back(i);
    v.push_back(i);
  }
  same();
  s.insert(s.begin() + 1, 9);
  v.insert(v.begin() + 1, 9);
  same();
  s.insert(s.end(), s.begin(), s.end()); // from itself, spilling
  const std::vector<int> before = v;
  v.insert(v.end(), before.begin(), before.end());
  same();
  s.erase(std::remove(s.begin(), s.end(), 9), s.end());
  v.erase(std::remove(v.begin(), v.end(), 9), v.end());
  same();
  s.erase(s.begin());
  v.erase(v.begin());
  same();
  s.resize(10, 5);
  v.resize(10, 5);
  same();
  s.assign(s.begin() + 2, s.begin() + 4);
  v = std::vector<int>(v.begin() + 2, v.begin() + 4);
  same();
  EXPECT_EQ(s.front(), v.front());
  EXPECT_EQ(s.back(), v.back());

  for (size_t n : {size_t(2), size_t(9)}) {
    Small a(n, 3);
    Small copy(a);
    Small moved(std::move(copy));
    EXPECT_EQ(moved, a);
    EXPECT_TRUE(copy.empty());
    Small assigned;
    assigned = a;
    EXPECT_EQ(assigned, a);
    assigned.push_back(1);
    EXPECT_NE(assigned, a);
    a = std::move(assigned);
    EXPECT_EQ(a.size(), n + 1);
    const std::vector<int> asVector = a;
    EXPECT_EQ(asVector.size(), n + 1);
    a.clear();
    EXPECT_TRUE(a.empty());
  }
}

// The count of lists on the heap follows every way a list gets there or
// leaves (compaction skips its pass over the records when it is zero).
TEST(InlineVector, CountsListsOnTheHeap)
{
  using Small = lmesh::InlineVector<long, 2>; // a type no other test uses
  const std::ptrdiff_t base = Small::listsOnHeap();
  {
    Small a{1, 2};
    EXPECT_EQ(Small::listsOnHeap(), base);
    a.push_back(3); // spills
    a.push_back(4); // grows on the heap
    EXPECT_EQ(Small::listsOnHeap(), base + 1);
    Small b(a); // a copy spills too
    Small c;
    c.reserve(5);
    EXPECT_EQ(Small::listsOnHeap(), base + 3);
    Small d(std::move(b)); // the heap buffer changes hands
    EXPECT_EQ(Small::listsOnHeap(), base + 3);
    c = std::move(d); // c's own buffer goes
    EXPECT_EQ(Small::listsOnHeap(), base + 2);
    c.resize(1);
    c.shrink_to_fit(); // back inside
    EXPECT_EQ(Small::listsOnHeap(), base + 1);
    a.swap(c);
    EXPECT_EQ(Small::listsOnHeap(), base + 1);
    c = {7};
    EXPECT_EQ(c.capacity(), 4u); // assigning values keeps the heap room
    EXPECT_EQ(Small::listsOnHeap(), base + 1);
  }
  EXPECT_EQ(Small::listsOnHeap(), base);
}

} // namespace
