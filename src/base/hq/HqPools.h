#ifndef LUMIVAR_HQ_HQPOOLS_H
#define LUMIVAR_HQ_HQPOOLS_H

// The record pools of the HQ pipeline. They are all defined in one source
// file (HqServices.cpp), so that they are constructed in this order before
// main and destroyed in the reverse order at exit, when each reports the
// records still alive. A record class exposes its pool as a static
// reference member bound to one of these, for example
//   Pool &SbHeModelHQ::hePool = hqpool::heModelHalfEdges;
#include <Lumivar/hq/Pool.h>

namespace hqpool {

extern Pool lineShapeVertices;      // "SoLineShapeHQ::pool": LineVertexHQ of the line shape
extern Pool lineOutputVertices;     // "SoLineOutputHQ::pool": LineVertexHQ of the outline builder
extern Pool contourLines;           // "ContourLineHQ::pool"
extern Pool contourArcs;            // "ContourArcHQ::pool"
extern Pool colliderSegments;       // "StrokeCollider::segPool": StrokeSegmentHQ
extern Pool streamlinerSeeds;       // "SoStreamlinerHQ::seedPool": SoStreamlinerHQ::Seed
extern Pool heModelHalfEdges;       // "SbHeModelHQ::hePool": SbHeModelHQ::HalfEdge
extern Pool heModelVertices;        // "SbHeModelHQ::vtxPool": SbHeModelHQ::Vertex
extern Pool heModelTriangles;       // "SbHeModelHQ::triPool": SbHeModelHQ::Triangle
extern Pool curvatureInfos;         // unnamed: CurvatureInfoHQ
extern Pool flowFieldDirections;    // unnamed: FlowDirectionHQ

} // namespace hqpool

#endif // LUMIVAR_HQ_HQPOOLS_H
