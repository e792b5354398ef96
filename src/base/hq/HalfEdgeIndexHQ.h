#ifndef LUMIVAR_HQ_HALFEDGEINDEXHQ_H
#define LUMIVAR_HQ_HALFEDGEINDEXHQ_H

#include <cstdint>
#include <vector>

// Index of a half-edge model's half-edges by their directed vertex-id pair
// (origin, target): an open-addressing hash table that keeps at least twice
// as many slots as entries. It does not own the values.
template <class Value>
class HalfEdgeIndexHQ {
public:
  // The value stored under (origin, target), or null.
  Value *find(int origin, int target) const
  {
    if (size_ == 0)
      return nullptr;
    const uint64_t key = makeKey(origin, target);
    for (size_t slot = hash(key) & mask_;; slot = (slot + 1) & mask_) {
      const Slot &s = slots_[slot];
      if (!s.value)
        return nullptr;
      if (s.key == key)
        return s.value;
    }
  }

  // Stores value (not null) under (origin, target), replacing an entry of
  // the same pair.
  void insert(int origin, int target, Value *value)
  {
    if ((size_ + 1) * 2 > slots_.size())
      grow();
    const uint64_t key = makeKey(origin, target);
    for (size_t slot = hash(key) & mask_;; slot = (slot + 1) & mask_) {
      Slot &s = slots_[slot];
      if (!s.value) {
        s.key = key;
        s.value = value;
        ++size_;
        return;
      }
      if (s.key == key) {
        s.value = value;
        return;
      }
    }
  }

  // Room for n entries without rehashing.
  void reserve(size_t n)
  {
    if (n * 2 > slots_.size())
      rehash(n * 2);
  }

  void clear()
  {
    std::vector<Slot>().swap(slots_);
    size_ = 0;
    mask_ = 0;
  }

  size_t size() const { return size_; }

private:
  struct Slot {
    uint64_t key = 0;
    Value *value = nullptr;
  };

  static uint64_t makeKey(int origin, int target)
  {
    return (uint64_t(uint32_t(origin)) << 32) | uint32_t(target);
  }
  static size_t hash(uint64_t key)
  {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return size_t(key);
  }

  void grow() { rehash(slots_.empty() ? 256 : slots_.size() * 2); }

  void rehash(size_t minSlots)
  {
    size_t capacity = 16;
    while (capacity < minSlots)
      capacity *= 2;
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot());
    mask_ = capacity - 1;
    size_ = 0;
    for (const Slot &s : old) {
      if (s.value)
        insert(int(uint32_t(s.key >> 32)), int(uint32_t(s.key)), s.value);
    }
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
  size_t mask_ = 0;
};

#endif // LUMIVAR_HQ_HALFEDGEINDEXHQ_H
