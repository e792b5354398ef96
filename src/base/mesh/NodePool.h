#ifndef LUMIVAR_MESH_NODEPOOL_H
#define LUMIVAR_MESH_NODEPOOL_H

// Pooled node allocator for the record lists of the winged-edge mesh.
// Building a mesh allocates hundreds of thousands of list nodes; taking them
// from large blocks keeps consecutive records close in memory and saves most
// of the allocation cost. Freed nodes go back to a free list and serve later
// meshes; the blocks are kept for the whole run. Not thread-safe: meshes are
// built and freed in the scene-graph thread. Sanitized builds use the plain
// allocator so that every record is checked on its own.

#include <cstddef>
#include <memory>
#include <list>
#include <new>
#include <vector>

namespace lmesh {

template <std::size_t Size, std::size_t Align>
class NodePool {
public:
  static NodePool &instance()
  {
    static NodePool *pool = new NodePool; // never freed: used until exit
    return *pool;
  }

  void *take()
  {
    if (!free_)
      grow();
    Slot *slot = free_;
    free_ = slot->next;
    return slot;
  }

  void give(void *p)
  {
    Slot *slot = static_cast<Slot *>(p);
    slot->next = free_;
    free_ = slot;
  }

private:
  union Slot {
    Slot *next;
    alignas(Align) unsigned char bytes[Size];
  };
  static_assert(Align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks come from operator new");

  void grow()
  {
    const std::size_t count = 4096;
    Slot *block = static_cast<Slot *>(::operator new(count * sizeof(Slot)));
    blocks_.push_back(block);
    for (std::size_t i = count; i-- > 0;) {
      block[i].next = free_;
      free_ = &block[i];
    }
  }

  Slot *free_ = nullptr;
  std::vector<Slot *> blocks_;
};

template <class T>
class PoolAllocator {
public:
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U> &)
  {
  }

  T *allocate(std::size_t n)
  {
    if (n != 1)
      return static_cast<T *>(::operator new(n * sizeof(T)));
    return static_cast<T *>(NodePool<sizeof(T), alignof(T)>::instance().take());
  }

  void deallocate(T *p, std::size_t n)
  {
    if (n != 1)
      ::operator delete(p);
    else
      NodePool<sizeof(T), alignof(T)>::instance().give(p);
  }

  // All instances share the pools, so lists can splice into each other.
  template <class U>
  bool operator==(const PoolAllocator<U> &) const
  {
    return true;
  }
  template <class U>
  bool operator!=(const PoolAllocator<U> &) const
  {
    return false;
  }
};

#if defined(__SANITIZE_ADDRESS__)
template <class T>
using NodeAllocator = std::allocator<T>;
#else
template <class T>
using NodeAllocator = PoolAllocator<T>;
#endif

template <class T>
using RecordList = std::list<T, NodeAllocator<T>>;

} // namespace lmesh

#endif // LUMIVAR_MESH_NODEPOOL_H
