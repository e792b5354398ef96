#ifndef LUMIVAR_STROKE_SOGSOBJECTID_H
#define LUMIVAR_STROKE_SOGSOBJECTID_H

#include <Lumivar/stroke/SoGSDataInt.h>

// Mesh object id of each vertex; -1 at separators.
class SoGSObjectID : public SoGSDataInt {
public:
  // The process-wide instance used by strokes that do not own their
  // attributes; made on first use and never destroyed.
  static SoGSObjectID *getSharedInstance(void);

  virtual SoGStroke *clone(void) const;
  virtual void print(void);
  SoGSObjectID(void);

  // Counts changes of the written id (ids other than -1) in idChanges.
  virtual void set1Value(const int32_t &position, const int32_t &value);
  virtual void clearValues(void);
  // Keeps, per polyline, the vertices whose object id equals `value` as one
  // polyline; the operation is not used.
  virtual void filterStroke(SoStroke *stroke, const int32_t &operation, int32_t value);

  int32_t idChanges;
  int32_t lastId;
};

#endif // LUMIVAR_STROKE_SOGSOBJECTID_H
