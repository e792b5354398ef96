#ifndef LUMIVAR_HQ_POOL_H
#define LUMIVAR_HQ_POOL_H

#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class PoolArena;

// A named counter of the live records of one HQ record type. Records come
// from the general heap one by one; the pool only counts them and, when it
// is destroyed at exit with records still alive, prints a leak warning.
//
//   Foo *foo = somePool.allocate<Foo>();
//   ...
//   somePool.release(foo);
//
// Every pool serves exactly one record type; the template arguments only
// spare the record types an include here (several are nested classes).
class Pool {
public:
  // name may be null ("a pool" in the warning).
  explicit Pool(const char *name);
  // Prints "Warning: <name> leaked memory (<n> element[s])!" when records
  // are still alive; frees nothing.
  ~Pool();
  Pool(const Pool &) = delete;
  Pool &operator=(const Pool &) = delete;

  // A new default-constructed record, counted.
  template <class T>
  T *allocate()
  {
    T *record = new T();
    ++liveCount_;
    return record;
  }
  // Deletes the record and counts it out; null does nothing.
  template <class T>
  void release(T *record)
  {
    if (!record)
      return;
    delete record;
    --liveCount_;
  }

  // Bulk form for records that live and die together (a model's
  // vertices, say): a record from the arena's current block, counted.
  template <class T>
  T *allocateFrom(PoolArena<T> &arena)
  {
    T *record = arena.take();
    ++liveCount_;
    return record;
  }
  // Releases every record of the arena (its memory stays for reuse) and
  // counts them out.
  template <class T>
  void releaseAll(PoolArena<T> &arena)
  {
    liveCount_ -= int(arena.size());
    arena.recycle();
  }

  int liveCount() const { return liveCount_; }
  const char *name() const { return name_; }

private:
  int liveCount_;
  const char *name_;
};

// Storage of records that are released all at once: blocks of records
// whose addresses never change. Released records keep their memory for the
// next fill (rebuilding a model of the same size touches no new pages);
// the memory goes with the arena. reserve(n) before a known number of
// records makes them one block.
template <class T>
class PoolArena {
public:
  PoolArena() = default;
  PoolArena(const PoolArena &) = delete;
  PoolArena &operator=(const PoolArena &) = delete;

  void reserve(size_t n)
  {
    if (size_ == 0 && (blocks_.empty() || blocks_.front().capacity < n)) {
      blocks_.clear();
      addBlock(n);
    }
  }
  size_t size() const { return size_; }

private:
  friend class Pool;
  struct Block {
    std::unique_ptr<T[]> records;
    size_t capacity;
  };

  // A default-valued record.
  T *take()
  {
    while (current_ < blocks_.size() && used_ == blocks_[current_].capacity) {
      ++current_;
      used_ = 0;
    }
    if (current_ == blocks_.size())
      addBlock(blocks_.empty() ? 1024 : blocks_.back().capacity * 2);
    T *record = &blocks_[current_].records[used_++];
    *record = T();
    ++size_;
    return record;
  }
  void recycle()
  {
    current_ = used_ = size_ = 0;
  }
  void addBlock(size_t n)
  {
    blocks_.push_back(Block{std::unique_ptr<T[]>(new T[n]), n});
    current_ = blocks_.size() - 1;
    used_ = 0;
  }

  std::vector<Block> blocks_;
  size_t current_ = 0; // block records are taken from
  size_t used_ = 0;    // records taken from it
  size_t size_ = 0;
};

#endif // LUMIVAR_HQ_POOL_H
