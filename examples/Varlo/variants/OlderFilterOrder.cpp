// Linked into the older demo variants: their attribute filter runs the dash,
// edge-kind, texture-parameter and visibility tests, and no object-id test.

#include <Lumivar/lines/LineStyleVariant.h>

const SoLineStyleFilter::TestOrder &Lumivar::lineStyleFilterTestOrder(void)
{
  return SoLineStyleFilter::olderTestOrder();
}
