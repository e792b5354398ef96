/*
 * Values sit either in the inline array or behind a heap pointer that shares the same union, and
 * capacity_ alone says which one is in use: above N means heap. grow is the one way onto the heap,
 * copying the current values into a buffer at least twice the old capacity. shrink_to_fit and
 * release are the ways back, and each change of storage adjusts a shared atomic count of heap-held
 * lists. Insertions and assignments go through openGap, which grows first and then shifts the tail
 * with memmove. Every edit is therefore byte copying, and a move either takes over a heap buffer
 * or copies the inline values.
 */
#ifndef LUMIVAR_MESH_INLINEVECTOR_H
#define LUMIVAR_MESH_INLINEVECTOR_H

// A vector of trivially copyable values that keeps up to N of them inside
// itself and moves to the heap only beyond that. The incident-edge lists of
// mesh records use it: most vertices have six edges and most faces three or
// four, so nearly every list lives in its record, with no allocation and no
// extra pointer to follow. The interface is the subset of std::vector the
// library uses; iterators are plain pointers.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <vector>

namespace lmesh {

template <class T, unsigned N>
class InlineVector {
  // memcpy, memmove and the union rely on this: values are copied as bytes and are never
  // constructed or destroyed one by one.
  static_assert(std::is_trivially_copyable<T>::value, "InlineVector holds plain values");
  // onHeap compares capacity_ against N, and a zero-length inline array is not allowed.
  static_assert(N > 0, "InlineVector needs inline room");

public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T &;
  using const_reference = const T &;
  using pointer = T *;
  using const_pointer = const T *;
  using iterator = T *;
  using const_iterator = const T *;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  InlineVector() noexcept {}
  InlineVector(size_type n, const T &value) { assign(n, value); }
  explicit InlineVector(size_type n) { resize(n); }
  template <class It, class = typename std::iterator_traits<It>::iterator_category>
  InlineVector(It first, It last)
  {
    assign(first, last);
  }
  InlineVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  InlineVector(const InlineVector &other) { assign(other.begin(), other.end()); }
  // Leaves other empty; a heap buffer only changes owner, so the heap-list count stays the same.
  InlineVector(InlineVector &&other) noexcept { takeFrom(other); }
  ~InlineVector() { release(); }

  InlineVector &operator=(const InlineVector &other)
  {
    if (this != &other)
      assign(other.begin(), other.end());
    return *this;
  }
  InlineVector &operator=(InlineVector &&other) noexcept
  {
    if (this != &other) {
      // Frees this vector's own buffer first, because takeFrom overwrites heap_ without looking at
      // it.
      release();
      takeFrom(other);
    }
    return *this;
  }
  InlineVector &operator=(std::initializer_list<T> values)
  {
    assign(values.begin(), values.end());
    return *this;
  }

  // Conversions for code written against std::vector.
  explicit InlineVector(const std::vector<T> &v) { assign(v.begin(), v.end()); }
  InlineVector &operator=(const std::vector<T> &v)
  {
    assign(v.begin(), v.end());
    return *this;
  }
  // Builds a new std::vector from the values; later changes to either side do not affect the
  // other.
  operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

  T *data() noexcept { return onHeap() ? heap_ : inline_; }
  const T *data() const noexcept { return onHeap() ? heap_ : inline_; }
  iterator begin() noexcept { return data(); }
  iterator end() noexcept { return data() + size_; }
  const_iterator begin() const noexcept { return data(); }
  const_iterator end() const noexcept { return data() + size_; }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }
  reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
  reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

  size_type size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  size_type capacity() const noexcept { return capacity_; }
  // How many vectors of this type hold their values on the heap right now
  // (process-wide), so that a pass that would move such lists back inside
  // can be skipped when there is none.
  static std::ptrdiff_t listsOnHeap() noexcept { return heapLists_.load(std::memory_order_relaxed); }

  T &operator[](size_type i) { return data()[i]; }
  const T &operator[](size_type i) const { return data()[i]; }
  T &front() { return data()[0]; }
  const T &front() const { return data()[0]; }
  T &back() { return data()[size_ - 1]; }
  const T &back() const { return data()[size_ - 1]; }

  void reserve(size_type n)
  {
    if (n > capacity_)
      grow(n);
  }
  // Keeps the capacity, so a heap buffer stays allocated and counted until shrink_to_fit or
  // destruction.
  void clear() noexcept { size_ = 0; }
  // Moves the values back inside when they fit there again.
  void shrink_to_fit() noexcept
  {
    if (!onHeap() || size_ > N)
      return;
    // heap_ and inline_ share the union, so the pointer is read out before the copy overwrites it.
    T *heap = heap_;
    std::memcpy(static_cast<void *>(inline_), heap, size_ * sizeof(T));
    ::operator delete(heap);
    capacity_ = N;
    heapLists_.fetch_sub(1, std::memory_order_relaxed);
  }
  void push_back(const T &value)
  {
    if (size_ == capacity_) {
      const T copy = value; // value may live in this vector
      grow(size_ + 1);
      data()[size_++] = copy;
      return;
    }
    data()[size_++] = value;
  }
  template <class... Args>
  T &emplace_back(Args &&...args)
  {
    push_back(T(std::forward<Args>(args)...));
    return back();
  }
  void pop_back() { --size_; }
  void resize(size_type n) { resize(n, T()); }
  void resize(size_type n, const T &value)
  {
    if (n > size_) {
      // Copied before reserve, which may move the values that this reference points into.
      const T copy = value;
      reserve(n);
      std::fill(data() + size_, data() + n, copy);
    }
    // Shrinking only lowers size_; the capacity and any heap buffer stay.
    size_ = std::uint32_t(n);
  }

  void assign(size_type n, const T &value)
  {
    // The copy is taken before size_ is reset and storage grows, because value may be one of this
    // vector's own elements.
    const T copy = value;
    size_ = 0;
    reserve(n);
    std::fill(data(), data() + n, copy);
    size_ = std::uint32_t(n);
  }
  template <class It, class = typename std::iterator_traits<It>::iterator_category>
  void assign(It first, It last)
  {
    // A source range inside this vector's storage would be overwritten once size_ is reset and
    // insert writes from the start, so it goes through a temporary std::vector first.
    if (overlaps(first, last)) {
      const std::vector<T> copy(first, last);
      assign(copy.begin(), copy.end());
      return;
    }
    size_ = 0;
    insert(end(), first, last);
  }
  void assign(std::initializer_list<T> values) { assign(values.begin(), values.end()); }

  iterator insert(const_iterator pos, const T &value) { return insert(pos, size_type(1), value); }
  iterator insert(const_iterator pos, size_type n, const T &value)
  {
    const T copy = value;
    T *at = openGap(pos, n);
    std::fill(at, at + n, copy);
    return at;
  }
  template <class It, class = typename std::iterator_traits<It>::iterator_category>
  iterator insert(const_iterator pos, It first, It last)
  {
    if (overlaps(first, last)) {
      const std::vector<T> copy(first, last);
      return insert(pos, copy.begin(), copy.end());
    }
    const size_type n = size_type(std::distance(first, last));
    T *at = openGap(pos, n);
    std::copy(first, last, at);
    return at;
  }
  iterator insert(const_iterator pos, std::initializer_list<T> values)
  {
    return insert(pos, values.begin(), values.end());
  }

  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
  iterator erase(const_iterator first, const_iterator last)
  {
    T *from = const_cast<T *>(first);
    T *to = const_cast<T *>(last);
    // Shifts the tail left over the erased range and returns the slot that now holds the first
    // value after it, e.g. erasing [1,3) from {a,b,c,d} leaves {a,d} and points at d.
    const size_type tail = size_type(end() - to);
    if (from != to && tail)
      std::memmove(static_cast<void *>(from), to, tail * sizeof(T));
    size_ -= std::uint32_t(to - from);
    return from;
  }

  void swap(InlineVector &other) noexcept
  {
    // Three moves through a temporary: inline values are copied and heap buffers change owner with
    // no new allocation.
    InlineVector temporary(std::move(other));
    other = std::move(*this);
    *this = std::move(temporary);
  }

  friend bool operator==(const InlineVector &a, const InlineVector &b)
  {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator!=(const InlineVector &a, const InlineVector &b) { return !(a == b); }
  friend bool operator==(const InlineVector &a, const std::vector<T> &b)
  {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator==(const std::vector<T> &a, const InlineVector &b) { return b == a; }
  friend bool operator!=(const InlineVector &a, const std::vector<T> &b) { return !(a == b); }
  friend bool operator!=(const std::vector<T> &a, const InlineVector &b) { return !(b == a); }

private:
  // capacity_ goes above N only in grow, so it alone tells which union member is live.
  bool onHeap() const noexcept { return capacity_ > N; }

  template <class It>
  bool overlaps(It first, It last) const
  {
    // Only pointer iterators can point into this storage; the whole capacity counts, not just the
    // values in use.
    if constexpr (std::is_pointer<It>::value) {
      const T *lo = data(), *hi = data() + capacity_;
      return first != last && !(first >= hi || last <= lo);
    } else {
      return false;
    }
  }

  // Makes room for n values at pos and returns where they go.
  T *openGap(const_iterator pos, size_type n)
  {
    // Taken as an index before grow, which may move the values and leave pos pointing at freed
    // storage.
    const size_type at = size_type(pos - begin());
    if (size_ + n > capacity_)
      grow(size_ + n);
    T *p = data() + at;
    const size_type tail = size_ - at;
    // Moves the values from pos onwards n places to the right; memmove because the two ranges
    // overlap.
    if (tail && n)
      std::memmove(static_cast<void *>(p + n), p, tail * sizeof(T));
    size_ += std::uint32_t(n);
    return p;
  }

  void grow(size_type needed)
  {
    // At least doubling: with N = 6 and six values, a push_back asks for 7 and gets 12.
    size_type capacity = std::max<size_type>(2 * size_type(capacity_), needed);
    T *fresh = static_cast<T *>(::operator new(capacity * sizeof(T)));
    if (size_)
      std::memcpy(static_cast<void *>(fresh), data(), size_ * sizeof(T));
    // The counter rises only on the first move from inline to heap; later growth swaps one heap
    // buffer for another.
    if (onHeap())
      ::operator delete(heap_);
    else
      heapLists_.fetch_add(1, std::memory_order_relaxed);
    heap_ = fresh;
    capacity_ = std::uint32_t(capacity);
  }

  // Resetting capacity_ to N makes any later use or second release treat the storage as inline and
  // not free it again.
  void release() noexcept
  {
    if (onHeap()) {
      ::operator delete(heap_);
      heapLists_.fetch_sub(1, std::memory_order_relaxed);
    }
    capacity_ = N;
  }

  void takeFrom(InlineVector &other) noexcept
  {
    size_ = other.size_;
    // other keeps a stale heap_, but capacity_ = N marks it as inline, so its destructor does not
    // free the buffer now owned here.
    if (other.onHeap()) {
      heap_ = other.heap_;
      capacity_ = other.capacity_;
      other.capacity_ = N;
    } else {
      std::memcpy(static_cast<void *>(inline_), other.inline_, size_ * sizeof(T));
      capacity_ = N;
    }
    other.size_ = 0;
  }

  union {
    T inline_[N];
    T *heap_;
  };
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = N;

  // One counter per T and N, shared across threads; relaxed order suffices because it is only read
  // as a count.
  static inline std::atomic<std::ptrdiff_t> heapLists_{0};
};

} // namespace lmesh

#endif // LUMIVAR_MESH_INLINEVECTOR_H
