/*
 * Hands out the memory behind the record store's full-size blocks. takeRecordChunk gives a chunk,
 * from the cache of its size class or freshly allocated. carveRecordBlock and giveRecordBlock then
 * hand its blocks out and take them back. A chunk is retired only once no block is in use and no
 * store is attached; retiring caches it under a byte limit or frees it, and releaseRecordBlocks
 * empties the cache.
 */
#include <Lumivar/mesh/RecordStore.h>

#include <cstdlib>

namespace lmesh {

namespace {

constexpr std::size_t kBytes = kRecordBlockBytes;

struct FreeBlock {
  FreeBlock *next;
};

#if !defined(__SANITIZE_ADDRESS__)
// Up to 128 MB of released chunks wait for reuse, per size class.
constexpr std::size_t kCachedBytes = std::size_t(128) << 20;
constexpr int kClasses = 8; // 1, 2, 4, ... 128 blocks
RecordChunk *cached[kClasses] = {};
std::size_t cachedBytes = 0;

// Floor of log2, capped at the last class: 5 blocks gives class 2 (4 blocks), 200 gives class 7
// (128 blocks), and 0 gives class 0.
int classOf(std::uint32_t blocks)
{
  int c = 0;
  while ((std::uint32_t(1) << (c + 1)) <= blocks && c + 1 < kClasses)
    ++c;
  return c;
}
#endif

void freeChunk(RecordChunk *c)
{
  ::operator delete(static_cast<void *>(c->base), std::align_val_t(kBytes));
  delete c;
}

// The chunk has no block in use and no store carves from it.
void retire(RecordChunk *c, bool cache)
{
#if !defined(__SANITIZE_ADDRESS__)
  const std::size_t bytes = std::size_t(c->blocks) * kBytes;
  if (cache && cachedBytes + bytes <= kCachedBytes) {
    RecordChunk *&head = cached[classOf(c->blocks)];
    // Every block is free again, so carving restarts from base with an empty free list.
    c->carved = 0;
    c->free = nullptr;
    c->nextCached = head;
    head = c;
    cachedBytes += bytes;
    return;
  }
#else
  (void)cache;
#endif
  freeChunk(c);
}

} // namespace

RecordChunk *takeRecordChunk(std::uint32_t blocks)
{
#if defined(__SANITIZE_ADDRESS__)
  blocks = 1; // every block on its own, so the sanitizer sees each
#else
  // Sizes are powers of two, so that released chunks fit later requests.
  blocks = std::uint32_t(1) << classOf(blocks);
  // A request is rounded down, not up: asking for 5 blocks yields a 4-block chunk.
  if (RecordChunk *&head = cached[classOf(blocks)]) {
    RecordChunk *c = head;
    head = c->nextCached;
    cachedBytes -= std::size_t(c->blocks) * kBytes;
    c->attached = 1;
    return c;
  }
#endif
  RecordChunk *c = new RecordChunk;
  // Aligned to the block size, so that masking any record's address finds its block header.
  c->base = static_cast<char *>(::operator new(std::size_t(blocks) * kBytes, std::align_val_t(kBytes)));
  c->blocks = blocks;
  c->carved = 0;
  c->inUse = 0;
  c->free = nullptr;
  c->attached = 1;
  c->nextCached = nullptr;
  return c;
}

void *carveRecordBlock(RecordChunk *c)
{
  void *block;
  // Handed-back blocks are reused before uncarved ones.
  if (c->free) {
    FreeBlock *f = static_cast<FreeBlock *>(c->free);
    c->free = f->next;
    block = f;
  } else if (c->carved < c->blocks) {
    block = c->base + std::size_t(c->carved++) * kBytes;
  } else {
    return nullptr;
  }
  ++c->inUse;
  return block;
}

void giveRecordBlock(RecordChunk *c, void *block, bool cache)
{
  FreeBlock *f = static_cast<FreeBlock *>(block);
  f->next = static_cast<FreeBlock *>(c->free);
  c->free = f;
  // A store still carving from the chunk keeps it alive even with no block in use.
  if (--c->inUse == 0 && c->attached == 0)
    retire(c, cache);
}

bool chunkHasRoom(const RecordChunk *c)
{
  return c->free || c->carved < c->blocks;
}

void attachRecordChunk(RecordChunk *c)
{
  ++c->attached;
}

void detachRecordChunk(RecordChunk *c, bool cache)
{
  if (--c->attached == 0 && c->inUse == 0)
    retire(c, cache);
}

void releaseRecordBlocks()
{
#if !defined(__SANITIZE_ADDRESS__)
  for (RecordChunk *&head : cached)
    while (head) {
      RecordChunk *c = head;
      head = c->nextCached;
      freeChunk(c);
    }
  cachedBytes = 0;
#endif
}

} // namespace lmesh
