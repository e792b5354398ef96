#include <Lumivar/mesh/RecordStore.h>

namespace lmesh {

namespace {

constexpr std::size_t kBytes = kRecordBlockBytes;

#if !defined(__SANITIZE_ADDRESS__)
// Up to 128 MB of released blocks wait for reuse.
constexpr std::size_t kCachedBlocks = (std::size_t(128) << 20) / kBytes;

struct FreeBlock {
  FreeBlock *next;
};
FreeBlock *cached = nullptr;
std::size_t cachedCount = 0;
#endif

} // namespace

void *takeRecordBlock()
{
#if !defined(__SANITIZE_ADDRESS__)
  if (cached) {
    FreeBlock *b = cached;
    cached = b->next;
    --cachedCount;
    return b;
  }
#endif
  return ::operator new(kBytes, std::align_val_t(kBytes));
}

void giveRecordBlock(void *block)
{
#if !defined(__SANITIZE_ADDRESS__)
  if (cachedCount < kCachedBlocks) {
    FreeBlock *b = static_cast<FreeBlock *>(block);
    b->next = cached;
    cached = b;
    ++cachedCount;
    return;
  }
#endif
  ::operator delete(block, std::align_val_t(kBytes));
}

} // namespace lmesh
