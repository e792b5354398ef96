#include <Lumivar/effects/NullAction.h>

namespace lmv {

void nullAction(SoAction *)
{
}

} // namespace lmv
