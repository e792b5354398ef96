#ifndef LUMIVAR_MESH_RECORDSTORE_H
#define LUMIVAR_MESH_RECORDSTORE_H

// The record container of the winged-edge mesh: records in contiguous
// blocks that are appended as the store grows, walked in the order they were
// appended, so a pass over the records is a pass over memory.
//
// - Addresses are stable: a record stays where it was made until it is
//   removed (or until compact(), which is the one call that moves records).
// - Removal is constant-time: the slot is marked dead and skipped by
//   iteration; it is not reused, so the order stays the order of appending.
// - Every block is aligned to kBlockBytes and at most that large, so the
//   block of a record, and the record's slot in it, follow from its address.
// - Iteration sees records appended while it runs (like std::list: end() is
//   a sentinel), and an iterator survives the removal of any other record
//   and of the record it points at (it then moves on to the next live one).
//
// Sanitized builds poison dead and unused slots, so that reading a removed
// record is reported like a use after free.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define LMESH_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define LMESH_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define LMESH_POISON(p, n) ((void)(p), (void)(n))
#define LMESH_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace lmesh {

// Size and alignment of a full record block.
constexpr std::size_t kRecordBlockBytes = 16384;

// Memory of full-size record blocks (kRecordBlockBytes, aligned to that
// size), handed out in chunks of several blocks so that a growing store
// makes few, large allocations. A store carves its blocks from one chunk at
// a time; a chunk goes back when none of its blocks is in use and no store
// carves from it. Released chunks are kept in a last-in first-out cache up
// to a limit, so that rebuilding and rebuilding again reuses warm memory
// instead of faulting in fresh pages; beyond the limit, and for what
// compaction frees, they go back to the system. Sanitized builds allocate
// and free every block on its own. Not thread-safe: meshes are built and
// freed in the scene-graph thread.
struct RecordChunk {
  char *base;
  std::uint32_t blocks; // block count
  std::uint32_t carved; // blocks handed out at least once
  std::uint32_t inUse;
  std::uint32_t attached; // stores that carve from it
  void *free;    // blocks handed back while the chunk is in use
  RecordChunk *nextCached;
};
// A chunk of about `blocks` blocks, attached to the caller.
RecordChunk *takeRecordChunk(std::uint32_t blocks);
// The next free block of the chunk, or null when it is full.
void *carveRecordBlock(RecordChunk *chunk);
bool chunkHasRoom(const RecordChunk *chunk);
// Hands a block back; cache = false sends a chunk left empty and detached
// to the system.
void giveRecordBlock(RecordChunk *chunk, void *block, bool cache);
void attachRecordChunk(RecordChunk *chunk);
// The store no longer carves from the chunk.
void detachRecordChunk(RecordChunk *chunk, bool cache);
// Frees the cached chunks (for programs that want the memory back, and for
// measuring what live meshes hold).
void releaseRecordBlocks();

template <class T>
class RecordStore {
public:
  // Block size and alignment. Small stores start with small blocks (a cube
  // takes a few hundred bytes); blocks double up to this size.
  static constexpr std::size_t kBlockBytes = kRecordBlockBytes;

private:
  struct Block {
    Block *next;
    const RecordStore *owner;
    RecordChunk *chunk; // null for small blocks
    T *records;
    std::uint32_t capacity;
    std::uint32_t used; // slots taken so far, live or dead
    std::uint32_t dead;
    std::uint32_t index; // position in the store's chain
    std::uint8_t *alive; // [capacity], right after the header

    static std::size_t recordsOffset(std::size_t capacity)
    {
      const std::size_t header = sizeof(Block) + capacity;
      return (header + alignof(T) - 1) / alignof(T) * alignof(T);
    }
    static std::size_t bytesFor(std::size_t capacity)
    {
      return recordsOffset(capacity) + capacity * sizeof(T);
    }
  };

  static std::uint32_t maxCapacity()
  {
    std::uint32_t c = 1;
    while (Block::bytesFor(2 * c) <= kBlockBytes)
      c *= 2;
    // Fill the rest of the largest block.
    while (Block::bytesFor(c + 1) <= kBlockBytes)
      ++c;
    return c;
  }
  static_assert(sizeof(T) * 2 + 64 <= kBlockBytes, "record too large for a block");

  static Block *blockOf(const T *record)
  {
    return reinterpret_cast<Block *>(reinterpret_cast<std::uintptr_t>(record) &
                                     ~std::uintptr_t(kBlockBytes - 1));
  }
  static std::uint32_t slotOf(const Block *b, const T *record)
  {
    return std::uint32_t(record - b->records);
  }

public:
  template <bool Const>
  class Iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = typename std::conditional<Const, const T *, T *>::type;
    using reference = typename std::conditional<Const, const T &, T &>::type;

    Iterator() = default;
    template <bool C = Const, class = typename std::enable_if<C>::type>
    Iterator(const Iterator<false> &other) : block_(other.block_), slot_(other.slot_)
    {
    }

    reference operator*() const { return block_->records[slot_]; }
    pointer operator->() const { return block_->records + slot_; }
    Iterator &operator++()
    {
      ++slot_;
      settle();
      return *this;
    }
    Iterator operator++(int)
    {
      Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iterator &a, const Iterator &b)
    {
      return a.block_ == b.block_ && a.slot_ == b.slot_;
    }
    friend bool operator!=(const Iterator &a, const Iterator &b) { return !(a == b); }

  private:
    friend class RecordStore;
    template <bool>
    friend class Iterator;
    Iterator(Block *block, std::uint32_t slot) : block_(block), slot_(slot) { settle(); }

    // Moves forward to the first live slot at or after the current one; the
    // end is (null, 0).
    void settle()
    {
      while (block_) {
        if (slot_ < block_->used) {
          if (!block_->dead || block_->alive[slot_])
            return;
          ++slot_;
          continue;
        }
        block_ = block_->next;
        slot_ = 0;
      }
    }

    Block *block_ = nullptr;
    std::uint32_t slot_ = 0;
  };

  using value_type = T;
  using size_type = std::size_t;
  using reference = T &;
  using const_reference = const T &;
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  RecordStore() = default;
  RecordStore(const RecordStore &) = delete; // records point at each other
  RecordStore &operator=(const RecordStore &) = delete;
  RecordStore(RecordStore &&other) noexcept { takeFrom(other); }
  RecordStore &operator=(RecordStore &&other) noexcept
  {
    if (this != &other) {
      clear();
      takeFrom(other);
    }
    return *this;
  }
  ~RecordStore() { clear(); }

  iterator begin() { return iterator(first_, 0); }
  iterator end() { return iterator(); }
  const_iterator begin() const { return const_iterator(first_, 0); }
  const_iterator end() const { return const_iterator(); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  size_type size() const { return live_; }
  // Records that fit without allocating: size() plus the room left in the
  // last block and in reserved blocks.
  size_type capacity() const { return live_ + room(); }
  bool empty() const { return live_ == 0; }

  T &front() { return *begin(); }
  const T &front() const { return *begin(); }
  T &back() { return *lastLive(); }
  const T &back() const { return *lastLive(); }

  T &push_back(const T &record) { return emplace_back(record); }
  T &push_back(T &&record) { return emplace_back(std::move(record)); }
  template <class... Args>
  T &emplace_back(Args &&...args)
  {
    if (__builtin_expect(!last_ || last_->used == last_->capacity, 0))
      nextBlock();
    T *slot = last_->records + last_->used;
    LMESH_UNPOISON(slot, sizeof(T));
    new (slot) T(std::forward<Args>(args)...);
    last_->alive[last_->used] = 1;
    ++last_->used;
    ++live_;
    return *slot;
  }

  // Makes room for n records in all (the live ones counted): appending
  // until size() reaches n allocates nothing. The room is taken at once, in
  // full-size blocks where the count is large, and kept until it is filled
  // or the store is cleared (compact() keeps it too).
  void reserve(size_type n)
  {
    if (n <= live_)
      return;
    size_type room = this->room();
    const size_type needed = n - live_;
    static const std::uint32_t largest = maxCapacity();
    Block **end = &spare_;
    while (*end)
      end = &(*end)->next;
    while (room < needed) {
      const size_type missing = needed - room;
      std::uint32_t capacity = largest;
      if (missing < largest) {
        // Small stores: one block just large enough (at least the usual first).
        capacity = std::max<std::uint32_t>(std::uint32_t(missing), std::min<std::uint32_t>(8, largest));
      }
      Block *b = makeBlock(capacity, (missing + largest - 1) / largest);
      *end = b;
      end = &b->next;
      room += capacity;
    }
  }

  // Constant time. The record must be a live record of this store.
  void erase(T *record)
  {
    Block *b = blockOf(record);
    assert(b->owner == this);
    const std::uint32_t slot = slotOf(b, record);
    assert(slot < b->used && b->alive[slot]);
    record->~T();
    LMESH_POISON(record, sizeof(T));
    b->alive[slot] = 0;
    ++b->dead;
    --live_;
  }
  // Removes the record at pos; returns the iterator to the next one.
  iterator erase(const_iterator pos)
  {
    iterator next(pos.block_, pos.slot_ + 1);
    erase(pos.block_->records + pos.slot_);
    return next;
  }

  // True when record is a live record of this store.
  bool contains(const T *record) const
  {
    if (!record)
      return false;
    const Block *b = blockOf(record);
    if (b->owner != this)
      return false;
    const std::uint32_t slot = slotOf(b, record);
    return slot < b->used && b->alive[slot];
  }

  // Moves all records of other to the end of this store, in their order;
  // their addresses stay. pos must be end().
  void splice(const_iterator pos, RecordStore &other)
  {
    assert(pos == end());
    (void)pos;
    if (&other == this)
      return;
    other.releaseSpare();
    if (!other.first_)
      return;
    std::uint32_t index = last_ ? last_->index + 1 : 0;
    for (Block *b = other.first_; b; b = b->next) {
      b->owner = this;
      b->index = index++;
    }
    if (last_)
      last_->next = other.first_;
    else
      first_ = other.first_;
    last_ = other.last_;
    live_ += other.live_;
    other.first_ = other.last_ = nullptr;
    other.live_ = 0;
  }
  void splice(const_iterator pos, RecordStore &&other) { splice(pos, other); }

  // Destroys the records and frees the blocks, reserved ones too.
  void clear()
  {
    clearChain();
    releaseSpare();
    if (carving_) {
      detachRecordChunk(carving_, true);
      carving_ = nullptr;
    }
  }

  // ---- Slot numbering, for tables over the records (copying, compacting).
  //
  // Slots are numbered across the blocks in order, dead and live alike; the
  // numbering holds until the next append, splice or compact.
  size_type slotCount() const
  {
    size_type n = 0;
    for (const Block *b = first_; b; b = b->next)
      n += b->used;
    return n;
  }
  // The first slot number of each block, indexed by block position.
  std::vector<size_type> slotBases() const
  {
    std::vector<size_type> bases;
    size_type n = 0;
    for (const Block *b = first_; b; b = b->next) {
      bases.push_back(n);
      n += b->used;
    }
    return bases;
  }
  // The slot number of record, or -1 when it is not a record of this store
  // (null, dead, or of another store). bases from slotBases().
  std::ptrdiff_t slotNumber(const T *record, const std::vector<size_type> &bases) const
  {
    if (!record)
      return -1;
    const Block *b = blockOf(record);
    if (b->owner != this)
      return -1;
    const std::uint32_t slot = slotOf(b, record);
    if (slot >= b->used || !b->alive[slot])
      return -1;
    return std::ptrdiff_t(bases[b->index] + slot);
  }
  bool hasDead() const
  {
    for (const Block *b = first_; b; b = b->next)
      if (b->dead)
        return true;
    return false;
  }

  // Where each live record goes when compact() runs: calls
  // plan(slotNumber, newAddress) for every live record, in order. The
  // layout is that of compact(): live records packed from the first slot
  // on, block after block.
  template <class Fn>
  void planCompaction(Fn plan) const
  {
    Block *to = first_;
    std::uint32_t at = 0;
    size_type n = 0;
    for (Block *b = first_; b; b = b->next)
      for (std::uint32_t i = 0; i < b->used; ++i, ++n) {
        if (!b->alive[i])
          continue;
        if (at == to->capacity) {
          to = to->next;
          at = 0;
        }
        plan(n, to->records + at);
        ++at;
      }
  }

  // Moves the live records down over the dead slots, in order (the layout
  // planCompaction announced), and frees blocks left empty. Every address
  // of a moved record changes: the caller translates the links.
  void compact()
  {
    if (!hasDead())
      return;
    if (!live_) {
      clearChain();
      return;
    }
    Block *to = first_;
    std::uint32_t at = 0;
    for (Block *b = first_; b; b = b->next) {
      const std::uint32_t used = b->used;
      for (std::uint32_t i = 0; i < used; ++i) {
        if (!b->alive[i])
          continue;
        if (at == to->capacity) {
          to->used = at;
          to = to->next;
          at = 0;
        }
        T *from = b->records + i;
        T *slot = to->records + at;
        if (slot != from) {
          LMESH_UNPOISON(slot, sizeof(T));
          new (slot) T(std::move(*from));
          from->~T();
          LMESH_POISON(from, sizeof(T));
          b->alive[i] = 0;
          to->alive[at] = 1;
        }
        ++at;
      }
    }
    // The blocks up to `to` now hold only live records; the rest go.
    to->used = at;
    for (Block *b = first_; b != to->next; b = b->next)
      b->dead = 0;
    Block *rest = to->next;
    to->next = nullptr;
    last_ = to;
    // Blocks emptied by compaction go back to the system, not to the cache:
    // the compacted store keeps only what it holds.
    while (rest) {
      Block *next = rest->next;
      releaseBlock(rest, false);
      rest = next;
    }
    // Blocks freed in the chunk of the last block are carved again first.
    if (to->chunk && to->chunk != carving_ && chunkHasRoom(to->chunk)) {
      if (carving_)
        detachRecordChunk(carving_, false);
      carving_ = to->chunk;
      attachRecordChunk(carving_);
    }
    LMESH_POISON(to->records + to->used, (to->capacity - to->used) * sizeof(T));
  }

private:
  // The last block is full (or there is none): appends go on in a reserved
  // block, or in a new one twice the size of the last, up to a full block.
  __attribute__((noinline)) void nextBlock()
  {
    Block *b = spare_;
    if (b) {
      spare_ = b->next;
      b->next = nullptr;
    } else {
      static const std::uint32_t largest = maxCapacity();
      std::uint32_t capacity = last_ ? std::min(largest, 2 * last_->capacity) : 8;
      if (capacity < 8)
        capacity = std::min<std::uint32_t>(8, largest);
      b = makeBlock(capacity);
    }
    b->index = last_ ? last_->index + 1 : 0;
    if (last_)
      last_->next = b;
    else
      first_ = b;
    last_ = b;
  }

  // wanted: full blocks the store is about to need, for the size of a new
  // chunk.
  Block *makeBlock(std::uint32_t capacity, std::size_t wanted = 0)
  {
    static const std::uint32_t largest = maxCapacity();
    void *memory = nullptr;
    RecordChunk *chunk = nullptr;
    if (capacity == largest) {
      if (carving_)
        memory = carveRecordBlock(carving_);
      if (!memory) {
        if (carving_)
          detachRecordChunk(carving_, true);
        // Chunks grow with the store (a sixty-fourth of it, at most a
        // megabyte), so that the room left in the last one stays small
        // against what the store holds.
        const std::size_t held = last_ ? last_->index + 1 : 0;
        const std::size_t blocks = std::max<std::size_t>(wanted, held / 64);
        carving_ = takeRecordChunk(std::uint32_t(std::min<std::size_t>(blocks, kChunkBlocks)));
        memory = carveRecordBlock(carving_);
      }
      chunk = carving_;
    } else {
      memory = ::operator new(Block::bytesFor(capacity), std::align_val_t(kBlockBytes));
    }
    Block *b = static_cast<Block *>(memory);
    b->next = nullptr;
    b->chunk = chunk;
    b->owner = this;
    b->alive = static_cast<std::uint8_t *>(memory) + sizeof(Block);
    b->records = reinterpret_cast<T *>(static_cast<char *>(memory) + Block::recordsOffset(capacity));
    b->capacity = capacity;
    b->used = 0;
    b->dead = 0;
    b->index = 0;
    LMESH_POISON(b->records, capacity * sizeof(T));
    return b;
  }

  void clearChain()
  {
    Block *b = first_;
    while (b) {
      Block *next = b->next;
      if (!std::is_trivially_destructible<T>::value)
        for (std::uint32_t i = 0; i < b->used; ++i)
          if (b->alive[i])
            b->records[i].~T();
      releaseBlock(b);
      b = next;
    }
    first_ = last_ = nullptr;
    live_ = 0;
  }

  size_type room() const
  {
    size_type n = last_ ? last_->capacity - last_->used : 0;
    for (const Block *b = spare_; b; b = b->next)
      n += b->capacity;
    return n;
  }

  void releaseSpare()
  {
    while (spare_) {
      Block *next = spare_->next;
      releaseBlock(spare_);
      spare_ = next;
    }
  }

  // The records of b are destroyed already.
  static void releaseBlock(Block *b, bool cache = true)
  {
    LMESH_UNPOISON(b, Block::bytesFor(b->capacity));
    if (b->chunk)
      giveRecordBlock(b->chunk, b, cache);
    else
      ::operator delete(static_cast<void *>(b), std::align_val_t(kBlockBytes));
  }

  T *lastLive() const
  {
    if (last_)
      for (std::uint32_t i = last_->used; i-- > 0;)
        if (last_->alive[i])
          return last_->records + i;
    // The last block has no live record left: search from the start.
    T *found = nullptr;
    for (Block *b = first_; b; b = b->next)
      for (std::uint32_t i = b->used; i-- > 0;)
        if (b->alive[i]) {
          found = b->records + i;
          break;
        }
    return found;
  }

  void takeFrom(RecordStore &other) noexcept
  {
    first_ = other.first_;
    last_ = other.last_;
    live_ = other.live_;
    spare_ = other.spare_;
    carving_ = other.carving_;
    other.carving_ = nullptr;
    for (Block *b = first_; b; b = b->next)
      b->owner = this;
    for (Block *b = spare_; b; b = b->next)
      b->owner = this;
    other.first_ = other.last_ = other.spare_ = nullptr;
    other.live_ = 0;
  }

  Block *first_ = nullptr;
  Block *last_ = nullptr;
  Block *spare_ = nullptr; // reserved blocks, not yet in the chain
  RecordChunk *carving_ = nullptr; // where the next full block comes from
  // The largest chunk, in blocks (1 MB).
  static constexpr std::size_t kChunkBlocks = 64;
  size_type live_ = 0;
};

// The name the mesh code has used for its record lists.
template <class T>
using RecordList = RecordStore<T>;

} // namespace lmesh

#endif // LUMIVAR_MESH_RECORDSTORE_H
