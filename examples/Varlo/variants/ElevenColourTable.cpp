// Linked into the older demo variants that colour ids from eleven colours.

#include <Lumivar/lines/LineStyleVariant.h>
#include <Lumivar/lines/SoLineColor.h>

const std::vector<SbVec3f> &Lumivar::lineColorTable(void)
{
  return SoLineColor::elevenColorTable();
}
