/*
 * Declares the element that passes a pointer to the HQ merger's collected lines from node to node
 * during traversal.
 */
#ifndef LUMIVAR_HQ_SOLINEMERGERELEMENTHQ_H
#define LUMIVAR_HQ_SOLINEMERGERELEMENTHQ_H

#include <Lumivar/hq/SoPointerElementHQ.h>

// The element stores only a pointer, so a forward declaration is enough here.
class SbMergedLinesHQ;

// The merged-lines record of the HQ line merger.
class SoLineMergerElementHQ : public SoPointerElementHQ<SoLineMergerElementHQ, SbMergedLinesHQ> {
  typedef SoPointerElementHQ<SoLineMergerElementHQ, SbMergedLinesHQ> inherited;
  SO_ELEMENT_HEADER(SoLineMergerElementHQ);

public:
  static void initClass(void);

protected:
  virtual ~SoLineMergerElementHQ();
};

#endif // LUMIVAR_HQ_SOLINEMERGERELEMENTHQ_H
