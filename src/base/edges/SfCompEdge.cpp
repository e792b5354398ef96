/*
 * Defines the out-of-line virtual destructor of the edge strategy base.
 */
#include <Lumivar/edges/SfCompEdge.h>

SfCompEdge::~SfCompEdge()
{
}
