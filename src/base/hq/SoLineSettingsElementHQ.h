/*
 * Declares the element that passes a pointer to the current HQ line settings from node to node
 * during traversal, built on the SoPointerElementHQ template.
 */
#ifndef LUMIVAR_HQ_SOLINESETTINGSELEMENTHQ_H
#define LUMIVAR_HQ_SOLINESETTINGSELEMENTHQ_H

#include <Lumivar/hq/SoPointerElementHQ.h>

// The element stores only a pointer, so a forward declaration is enough here.
class SbLineSettingsHQ;

// The current HQ line settings.
class SoLineSettingsElementHQ : public SoPointerElementHQ<SoLineSettingsElementHQ, SbLineSettingsHQ> {
  typedef SoPointerElementHQ<SoLineSettingsElementHQ, SbLineSettingsHQ> inherited;
  SO_ELEMENT_HEADER(SoLineSettingsElementHQ);

public:
  static void initClass(void);

protected:
  virtual ~SoLineSettingsElementHQ();
};

#endif // LUMIVAR_HQ_SOLINESETTINGSELEMENTHQ_H
