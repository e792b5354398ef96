#ifndef LUMIVAR_LINES_LINESTYLEVARIANT_H
#define LUMIVAR_LINES_LINESTYLEVARIANT_H

#include <Lumivar/lines/SoLineStyleFilter.h>

#include <Inventor/SbLinear.h>

#include <vector>

// The two line-style choices that differ between demo builds: the order of
// SoLineStyleFilter's attribute tests and the colour table SoLineColor
// starts with. The library defines the current ones (testOrder(),
// sixColorTable()). A program built as one of the older variants links its
// own definitions, which take the place of the library's when the program
// is linked: the choice is made at build time, not at run time.
namespace Lumivar {

const SoLineStyleFilter::TestOrder &lineStyleFilterTestOrder(void);
const std::vector<SbVec3f> &lineColorTable(void);

} // namespace Lumivar

#endif // LUMIVAR_LINES_LINESTYLEVARIANT_H
