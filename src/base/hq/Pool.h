#ifndef LUMIVAR_HQ_POOL_H
#define LUMIVAR_HQ_POOL_H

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

  int liveCount() const { return liveCount_; }
  const char *name() const { return name_; }

private:
  int liveCount_;
  const char *name_;
};

#endif // LUMIVAR_HQ_POOL_H
