#ifndef LUMIVAR_MESH_NODEPOOL_H
#define LUMIVAR_MESH_NODEPOOL_H

// Pooled node allocator for the record lists of the winged-edge mesh.
// Building a mesh allocates hundreds of thousands of list nodes; taking them
// from large blocks keeps consecutive records close in memory and saves most
// of the allocation cost. The node storage lives in the library (NodePool.cpp),
// so programs and the library always share it.

#include <cstddef>
#include <list>
#include <new>

namespace lmesh {

// A node of `size` bytes, aligned for any record; released nodes are reused
// by later lists and the blocks are kept until exit. Not thread-safe: meshes
// are built and freed in the scene-graph thread.
void *takeNode(std::size_t size);
void giveNode(void *node, std::size_t size);
// Puts the released nodes back in address order once enough came back (the
// mesh destructor calls it), so that repeated rebuilds keep their records
// close in memory.
void tidyNodes();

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
    return static_cast<T *>(n == 1 ? takeNode(sizeof(T)) : ::operator new(n * sizeof(T)));
  }

  void deallocate(T *p, std::size_t n)
  {
    if (n == 1)
      giveNode(p, sizeof(T));
    else
      ::operator delete(p);
  }

  // All instances share the storage, so lists can splice into each other.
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

template <class T>
using RecordList = std::list<T, PoolAllocator<T>>;

} // namespace lmesh

#endif // LUMIVAR_MESH_NODEPOOL_H
