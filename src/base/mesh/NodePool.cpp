#include <Lumivar/mesh/NodePool.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace lmesh {

#if defined(__SANITIZE_ADDRESS__)

// Sanitized builds check every record on its own.
void *takeNode(std::size_t size)
{
  return ::operator new(size);
}

void giveNode(void *node, std::size_t)
{
  ::operator delete(node);
}

void tidyNodes()
{
}

#else

namespace {

constexpr std::size_t kGrain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t kClasses = 64; // pooled sizes up to 64 grains
constexpr std::size_t kSlotsPerBlock = 4096;

// Free list of slots of one size, carved from blocks that are never freed.
struct Pool {
  struct Slot {
    Slot *next;
  };
  Slot *free = nullptr;
  std::size_t freeCount = 0;
  std::size_t givenSinceSort = 0;
  std::vector<void *> blocks;

  // Relinks the free slots in address order, so that the next lists are
  // laid out in memory in the order they are built and walked.
  void sortFreeList()
  {
    std::vector<Slot *> slots;
    slots.reserve(freeCount);
    for (Slot *s = free; s; s = s->next)
      slots.push_back(s);
    std::sort(slots.begin(), slots.end(), std::greater<Slot *>());
    free = nullptr;
    for (Slot *s : slots) {
      s->next = free;
      free = s;
    }
    givenSinceSort = 0;
  }

  void grow(std::size_t slotSize)
  {
    char *block = static_cast<char *>(::operator new(slotSize * kSlotsPerBlock));
    blocks.push_back(block);
    for (std::size_t i = kSlotsPerBlock; i-- > 0;) {
      Slot *slot = reinterpret_cast<Slot *>(block + i * slotSize);
      slot->next = free;
      free = slot;
    }
    freeCount += kSlotsPerBlock;
  }
};

Pool *pools()
{
  static Pool *all = new Pool[kClasses]; // used until exit
  return all;
}

std::size_t sizeClass(std::size_t size)
{
  return (size + kGrain - 1) / kGrain;
}

} // namespace

void *takeNode(std::size_t size)
{
  const std::size_t c = sizeClass(size);
  if (c >= kClasses)
    return ::operator new(size);
  Pool &pool = pools()[c];
  if (!pool.free)
    pool.grow(c * kGrain);
  Pool::Slot *slot = pool.free;
  pool.free = slot->next;
  --pool.freeCount;
  return slot;
}

void giveNode(void *node, std::size_t size)
{
  const std::size_t c = sizeClass(size);
  if (c >= kClasses) {
    ::operator delete(node);
    return;
  }
  Pool &pool = pools()[c];
  Pool::Slot *slot = static_cast<Pool::Slot *>(node);
  slot->next = pool.free;
  pool.free = slot;
  ++pool.freeCount;
  ++pool.givenSinceSort;
}

void tidyNodes()
{
  // Sorting costs n log n of the free slots; doing it only after as many
  // slots came back as are free keeps it amortized over the releases.
  for (std::size_t c = 0; c < kClasses; ++c) {
    Pool &pool = pools()[c];
    if (pool.givenSinceSort >= kSlotsPerBlock && 2 * pool.givenSinceSort >= pool.freeCount)
      pool.sortFreeList();
  }
}

#endif

} // namespace lmesh
