/*
 * Registers the library's element, action and node classes with the Inventor type system in one
 * fixed sequence, through a helper that calls a class's initClass only while its getClassTypeId
 * still reports the bad type. Lumivar::init walks the numbered rows from top to bottom, and each
 * row gives one class its place, so a new class goes into its row rather than at the end. Because
 * the check is made per class, classes an application has already registered are passed over while
 * the remaining rows still run. A second call to init registers nothing new.
 */
#include <Lumivar/Lumivar.h>

#include <Lumivar/effects/SoAnimatedCoordinate3.h>
#include <Lumivar/effects/SoClearGLBuffers.h>
#include <Lumivar/effects/SoImageDitherer.h>
#include <Lumivar/effects/SoImageFilterer.h>
#include <Lumivar/effects/SoImageIncrementalTexturer.h>
#include <Lumivar/effects/SoImageModifier.h>
#include <Lumivar/effects/SoImagePaster.h>
#include <Lumivar/effects/SoImageReader.h>
#include <Lumivar/effects/SoImageSelector.h>
#include <Lumivar/effects/SoLvCube.h>
#include <Lumivar/effects/SoLvIndexedTriangleStripSet.h>
#include <Lumivar/effects/SoLvLineStyle.h>
#include <Lumivar/effects/SoLvRenderAction.h>
#include <Lumivar/effects/SoOrientationInterpolator.h>
#include <Lumivar/effects/SoPositionInterpolator.h>
#include <Lumivar/effects/SoStopWatch.h>
#include <Lumivar/effects/SoTextAnnotation.h>
#include <Lumivar/effects/SoTimeManager.h>
#include <Lumivar/edges/SoGenerateEdges.h>
#include <Lumivar/edges/SoGenerateEdgesFeatureLines.h>
#include <Lumivar/edges/SoGenerateEdgesSilhouette.h>
#include <Lumivar/edges/SoGenerateSilhouette.h>
#include <Lumivar/effects/SoAlphaScreenShape.h>
#include <Lumivar/effects/SoCartoonShader.h>
#include <Lumivar/effects/SoEdgeEmphasize.h>
#include <Lumivar/effects/SoGenerateIlluminatedGeometry.h>
#include <Lumivar/effects/SoIlluminatedGeometryElement.h>
#include <Lumivar/effects/SoNvGLVertexProgramElement.h>
#include <Lumivar/effects/SoNvShader.h>
#include <Lumivar/effects/SoNvVertexProgramNode.h>
#include <Lumivar/effects/SoOutline.h>
#include <Lumivar/effects/SoRegisterCombinersElement.h>
#include <Lumivar/hq/SoCurvatureElementHQ.h>
#include <Lumivar/hq/SoFlowFieldElementHQ.h>
#include <Lumivar/hq/SoFlowFieldHQ.h>
#include <Lumivar/hq/SoGenerateCurvatureHQ.h>
#include <Lumivar/hq/SoGenerateFlowFieldHQ.h>
#include <Lumivar/hq/SoGenerateHeModelHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/hq/SoLineDensifierHQ.h>
#include <Lumivar/hq/SoLineDensityElementHQ.h>
#include <Lumivar/hq/SoLineEraser.h>
#include <Lumivar/hq/SoStreamlinerHQ.h>
#include <Lumivar/hq/SoLineManager.h>
#include <Lumivar/hq/SoLineMergerElementHQ.h>
#include <Lumivar/hq/SoLineMergerHQ.h>
#include <Lumivar/hq/SoLineOutputHQ.h>
#include <Lumivar/hq/SoLineOutputPdfHQ.h>
#include <Lumivar/hq/SoLineOutputTgaHQ.h>
#include <Lumivar/hq/SoLineSettingsElementHQ.h>
#include <Lumivar/hq/SoLineSettingsHQ.h>
#include <Lumivar/hq/SoLineShapeHQ.h>
#include <Lumivar/hq/SoLineTaperElementHQ.h>
#include <Lumivar/hq/SoLineThickenerHQ.h>
#include <Lumivar/hq/SoLineThicknessElement.h>
#include <Lumivar/hq/SoLineTriangleElementHQ.h>
#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/lines/SoEraser.h>
#include <Lumivar/lines/SoLineBezifier.h>
#include <Lumivar/lines/SoLineColor.h>
#include <Lumivar/lines/SoLineConcatenator.h>
#include <Lumivar/lines/SoLineCoordinateOrientation.h>
#include <Lumivar/lines/SoLineHiddenLineRemover.h>
#include <Lumivar/lines/SoLineOutput.h>
#include <Lumivar/lines/SoLineParameterization.h>
#include <Lumivar/lines/SoLinePerturbator.h>
#include <Lumivar/lines/SoLinePurifier.h>
#include <Lumivar/lines/SoLineShape.h>
#include <Lumivar/lines/SoLineStyleFilter.h>
#include <Lumivar/lines/SoLineSubdivider.h>
#include <Lumivar/lines/SoLineTextureCoordinateElement.h>
#include <Lumivar/lines/SoLineTextureCoordinateGenerator.h>
#include <Lumivar/lines/SoLineThickener.h>
#include <Lumivar/lines/SoOrientedCoordinateElement.h>
#include <Lumivar/lines/SoWingedEdgeOutput.h>
#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/mesh/SoModifyWingedEdge.h>
#include <Lumivar/mesh/SoSelectWingedEdge.h>
#include <Lumivar/mesh/SoStoreWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/SoWingedEdgeInfo.h>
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
  // The comparison is the only state consulted: no flag of its own records a call, so the answer
  // always comes from Coin's type table, and a repeated init turns into one lookup per row.
  if (T::getClassTypeId() == SoType::badType())
    T::initClass();
}

} // namespace

// Runs the rows strictly in order. A class's initClass may look up types from earlier rows, such
// as a parent class or an element or action it enables, so each row must stay below every class it
// refers to.
void Lumivar::init()
{
  // The registration order. Rows whose classes are not in the library yet
  // are kept as comments so that each lands in its place.
  initOnce<SoWingedEdgeElement>(); // 1
  initOnce<SoIlluminatedGeometryElement>(); // 2
  initOnce<SoCurvatureElementHQ>(); // 3
  initOnce<SoFlowFieldElementHQ>(); // 4
  initOnce<SoHeModelElementHQ>(); // 5
  // Rows 6 to 10, like rows 1 to 5, are element classes placed ahead of every node row, so a
  // node's initClass that enables them finds their types already registered.
  initOnce<SoLineThicknessElement>(); // 6
  initOnce<SoLineCoordinateIndexElement>(); // 7
  initOnce<SoStrokeElement>(); // 8
  initOnce<SoOrientedCoordinateElement>(); // 9
  initOnce<SoLineTextureCoordinateElement>(); // 10
  initOnce<SoLineDensityElementHQ>(); // 11
  initOnce<SoLineSettingsElementHQ>(); // 12
  initOnce<SoLineMergerElementHQ>(); // 13
  initOnce<SoLineTriangleElementHQ>(); // 14
  initOnce<SoLineTaperElementHQ>(); // 15
  // The action comes after all fifteen element rows above and before every node row below, so a
  // node that enables elements for this action finds both the action and the elements in place.
  initOnce<SoLvRenderAction>(); // 16
  initOnce<lmv::SoEdgeEmphasize>(); // 17
  initOnce<SoGenerateSilhouette>(); // 18
  initOnce<SoGenerateEdges>(); // 19
  initOnce<SoGenerateEdgesSilhouette>(); // 20
  initOnce<SoGenerateEdgesFeatureLines>(); // 21
  initOnce<SoGenerateWingedEdge>(); // 22
  initOnce<SoModifyWingedEdge>(); // 23
  initOnce<SoEraser>(); // 24
  initOnce<SoWingedEdge>(); // 25
  initOnce<SoWingedEdgeInfo>(); // 26
  initOnce<SoWingedEdgeOutput>(); // 27
  initOnce<SoStoreWingedEdge>(); // 28
  initOnce<SoSelectWingedEdge>(); // 29
  initOnce<SoLvCube>(); // 30
  initOnce<SoLvIndexedTriangleStripSet>(); // 31
  initOnce<SoLvLineStyle>(); // 32
  initOnce<lmv::SoOutline>(); // 33
  initOnce<SoAlphaScreenShape>(); // 34
  initOnce<SoCartoonShader>(); // 35
  initOnce<SoGenerateIlluminatedGeometry>(); // 36
  // These two element rows come after the node rows 17 to 36, so no node above this point can rely
  // on either type existing during its own initClass; a node that needs them belongs below row 38.
  initOnce<SoRegisterCombinersElement>(); // 37
  initOnce<lmv::SoNvGLVertexProgramElement>(); // 38
  initOnce<lmv::SoNvShader>(); // 39
  initOnce<lmv::SoNvVertexProgramNode>(); // 40
  // The HQ generator rows come after the HQ element rows 3 to 5 and 11 to 15, which are registered
  // by this point.
  initOnce<SoGenerateFlowFieldHQ>(); // 41
  initOnce<SoGenerateHeModelHQ>(); // 42
  initOnce<SoGenerateCurvatureHQ>(); // 43
  initOnce<SoFlowFieldHQ>(); // 44
  initOnce<SoStreamlinerHQ>(); // 45
  initOnce<SoDisplayStrokes>(); // 46
  initOnce<SoLineColor>(); // 47
  initOnce<SoLineStyleFilter>(); // 48
  initOnce<SoLineModifier>(); // 49
  initOnce<SoLineShape>(); // 50
  initOnce<SoLineSubdivider>(); // 51
  initOnce<SoLinePerturbator>(); // 52
  initOnce<SoLineCoordinateOrientation>(); // 53
  initOnce<SoLineThickener>(); // 54
  initOnce<SoLineBezifier>(); // 55
  initOnce<SoLineTextureCoordinateGenerator>(); // 56
  initOnce<SoLinePurifier>(); // 57
  initOnce<SoLineConcatenator>(); // 58
  initOnce<SoLineHiddenLineRemover>(); // 59
  initOnce<SoLineOutput>(); // 60
  initOnce<SoLineEraser>(); // 61
  initOnce<SoLineManager>(); // 62
  initOnce<SoLineParameterization>(); // 63
  initOnce<SoLineDensifierHQ>(); // 64
  initOnce<SoLineThickenerHQ>(); // 65
  initOnce<SoLineOutputHQ>(); // 66
  initOnce<SoLineOutputPdfHQ>(); // 67
  initOnce<SoLineOutputTgaHQ>(); // 68
  initOnce<SoLineSettingsHQ>(); // 69
  initOnce<SoLineShapeHQ>(); // 70
  initOnce<SoLineMergerHQ>(); // 71
  // The image, animation and timing rows close the sequence: they may refer to any type above
  // them, but no row above may refer to them.
  initOnce<SoImageModifier>(); // 72
  initOnce<SoImageDitherer>(); // 73
  initOnce<SoImageFilterer>(); // 74
  initOnce<SoImageIncrementalTexturer>(); // 75
  initOnce<SoImagePaster>(); // 76
  initOnce<SoImageReader>(); // 77
  initOnce<SoImageSelector>(); // 78
  initOnce<SoPositionInterpolator>(); // 79
  initOnce<SoOrientationInterpolator>(); // 80
  initOnce<SoAnimatedCoordinate3>(); // 81
  initOnce<SoTimeManager>(); // 82
  initOnce<lmv::SoTextAnnotation>(); // 83
  initOnce<SoClearGLBuffers>(); // 84
  // This is the final row, so once init returns every listed class has a type, whether it was
  // registered here or earlier by the application.
  initOnce<lmv::SoStopWatch>(); // 85
}
