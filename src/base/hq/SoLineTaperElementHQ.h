#ifndef LUMIVAR_HQ_SOLINETAPERELEMENTHQ_H
#define LUMIVAR_HQ_SOLINETAPERELEMENTHQ_H

#include <Lumivar/hq/SoListElementHQ.h>


// Per-line-vertex taper of the current HQ line set (the streamliner's
// distance-based end thinning).
class SoLineTaperElementHQ : public SoListElementHQ<SoLineTaperElementHQ, float> {
  typedef SoListElementHQ<SoLineTaperElementHQ, float> inherited;
  SO_ELEMENT_HEADER(SoLineTaperElementHQ);

public:
  static void initClass(void);

protected:
  virtual ~SoLineTaperElementHQ();
};

#endif // LUMIVAR_HQ_SOLINETAPERELEMENTHQ_H
