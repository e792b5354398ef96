#include <Lumivar/Lumivar.h>

#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/mesh/SoModifyWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>
#include <Lumivar/stroke/SoLineModifier.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/SoType.h>

namespace {

// Initialise a class only when it has no type yet: Coin asserts on a second
// initClass, and an application may have registered some classes itself.
template <class T>
void initOnce()
{
  if (T::getClassTypeId() == SoType::badType())
    T::initClass();
}

} // namespace

void Lumivar::init()
{
  // The registration order. Rows whose classes are not in the library yet
  // are kept as comments so that each lands in its place.
  initOnce<SoWingedEdgeElement>(); // 1
  // 2 SoIlluminatedGeometryElement
  // 3 SoCurvatureElementHQ
  // 4 SoFlowFieldElementHQ
  // 5 SoHeModelElementHQ
  // 6 SoLineThicknessElement
  initOnce<SoLineCoordinateIndexElement>(); // 7
  initOnce<SoStrokeElement>(); // 8
  // 9 SoOrientedCoordinateElement
  // 10 SoLineTextureCoordinateElement
  // 11 SoLineDensityElementHQ
  // 12 SoLineSettingsElementHQ
  // 13 SoLineMergerElementHQ
  // 14 SoLineTriangleElementHQ
  // 15 SoLineTaperElementHQ
  // 16 SoLvRenderAction
  // 17 lmv::SoEdgeEmphasize
  // 18 SoGenerateSilhouette
  // 19 SoGenerateEdges
  // 20 SoGenerateEdgesSilhouette
  // 21 SoGenerateEdgesFeatureLines
  initOnce<SoGenerateWingedEdge>(); // 22
  initOnce<SoModifyWingedEdge>(); // 23
  // 24 SoEraser
  // 25 SoWingedEdge
  // 26 SoWingedEdgeInfo
  // 27 SoWingedEdgeOutput
  // 28 SoStoreWingedEdge
  // 29 SoSelectWingedEdge
  // 30 SoLvCube
  // 31 SoLvIndexedTriangleStripSet
  // 32 SoLvLineStyle
  // 33 lmv::SoOutline
  // 34 SoAlphaScreenShape
  // 35 SoCartoonShader
  // 36 SoGenerateIlluminatedGeometry
  // 37 SoRegisterCombinersElement
  // 38 lmv::SoNvGLVertexProgramElement
  // 39 lmv::SoNvShader
  // 40 lmv::SoNvVertexProgramNode
  // 41 SoGenerateFlowFieldHQ
  // 42 SoGenerateHeModelHQ
  // 43 SoGenerateCurvatureHQ
  // 44 SoFlowFieldHQ
  // 45 SoStreamlinerHQ
  // 46 SoDisplayStrokes
  // 47 SoLineColor
  // 48 SoLineStyleFilter
  initOnce<SoLineModifier>(); // 49
  // 50 SoLineShape
  // 51 SoLineSubdivider
  // 52 SoLinePerturbator
  // 53 SoLineCoordinateOrientation
  // 54 SoLineThickener
  // 55 SoLineBezifier
  // 56 SoLineTextureCoordinateGenerator
  // 57 SoLinePurifier
  // 58 SoLineConcatenator
  // 59 SoLineHiddenLineRemover
  // 60 SoLineOutput
  // 61 SoLineEraser
  // 62 SoLineManager
  // 63 SoLineParameterization
  // 64 SoLineDensifierHQ
  // 65 SoLineThickenerHQ
  // 66 SoLineOutputHQ
  // 67 SoLineOutputPdfHQ
  // 68 SoLineOutputTgaHQ
  // 69 SoLineSettingsHQ
  // 70 SoLineShapeHQ
  // 71 SoLineMergerHQ
  // 72 SoImageModifier
  // 73 SoImageDitherer
  // 74 SoImageFilterer
  // 75 SoImageIncrementalTexturer
  // 76 SoImagePaster
  // 77 SoImageReader
  // 78 SoImageSelector
  // 79 SoPositionInterpolator
  // 80 SoOrientationInterpolator
  // 81 SoAnimatedCoordinate3
  // 82 SoTimeManager
  // 83 lmv::SoTextAnnotation
  // 84 SoClearGLBuffers
  // 85 lmv::SoStopWatch
}
