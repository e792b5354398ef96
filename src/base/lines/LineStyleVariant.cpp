#include <Lumivar/lines/LineStyleVariant.h>

#include <Lumivar/lines/SoLineColor.h>

// Kept in a unit of their own: calls from the library go through the
// dynamic linker, so a program's definitions replace these.
const SoLineStyleFilter::TestOrder &Lumivar::lineStyleFilterTestOrder(void)
{
  return SoLineStyleFilter::testOrder();
}

const std::vector<SbVec3f> &Lumivar::lineColorTable(void)
{
  return SoLineColor::sixColorTable();
}
