#ifndef LUMIVAR_STROKE_SOGSTROKE_H
#define LUMIVAR_STROKE_SOGSTROKE_H

#include <Lumivar/stroke/PolylineWalk.h>
#include <Lumivar/stroke/SoLineModifier.h>
#include <Lumivar/stroke/SoStroke.h>

class SoState;

// Interface of a per-vertex stroke attribute: one value per read-list
// position of its stroke. An attribute is never put into a scene graph; it
// is made with new and destroyed with delete (no reference counting), and
// has SoLineModifier's type and fields.
class SoGStroke : public SoLineModifier {
public:
  // Comparison operations of the attribute filter.
  enum gOperation_ {
    GREATER_THAN = 0,
    GREATER_EQUAL = 1,
    EQUAL = 2,
    SMALLER_EQUAL = 3,
    SMALLER_THAN = 4
  };

  SoGStroke(void);
  SoGStroke(const SoGStroke &other);
  SoGStroke &operator=(const SoGStroke &) = delete;
  virtual ~SoGStroke();

  // Rebuilds the values for the list the stroke's last pass wrote, through
  // its index map. With `valid` FALSE it only sets `valid` back to TRUE.
  virtual void remapValues(SoStroke *stroke) = 0;
  // A heap copy of the attribute with its values.
  virtual SoGStroke *clone(void) const = 0;

  // FALSE: the values already match the list; the next remap keeps them.
  bool valid;
  // The traversal state given by the last find-or-create; used by the
  // interpolations that project points.
  SoState *state;

protected:
  // The one instance of an attribute class shared by strokes that do not
  // own their attributes. Never destroyed: deleting Inventor objects from
  // static destructors, after the database is gone, is unsafe.
  template <class Attribute>
  static Attribute *sharedInstance(void)
  {
    static Attribute *const instance = new Attribute;
    return instance;
  }

  // Calls fn(c, j) for each polyline of the read list: positions c .. j-1,
  // terminator at j (j is the list count for a last polyline without -1).
  template <class Fn>
  static void forEachPolyline(const SoStroke *stroke, Fn fn)
  {
    const SoMFInt32 &list = stroke->readList();
    walkPolylines(list.getValues(0), list.getNum(), fn);
  }

  // A complete modifier pass whose entries `write` adds; all attributes of
  // the stroke follow the rewrite.
  template <class Fn>
  static void rewriteStroke(SoStroke *stroke, Fn write)
  {
    stroke->swapIndexLists();
    write();
    stroke->finishPass();
    stroke->updateAttributes();
  }
};

#endif // LUMIVAR_STROKE_SOGSTROKE_H
