// Registration of every library class: names, order, the skip rule, a
// repeated call, creation by name and reading a scene file.

#include "support/GLFixture.h"

#include <Lumivar/Lumivar.h>
#include <Lumivar/edges/SoGenerateEdges.h>
#include <Lumivar/edges/SoGenerateEdgesFeatureLines.h>
#include <Lumivar/edges/SoGenerateEdgesSilhouette.h>
#include <Lumivar/edges/SoGenerateSilhouette.h>
#include <Lumivar/effects/SoAlphaScreenShape.h>
#include <Lumivar/effects/SoAnimatedCoordinate3.h>
#include <Lumivar/effects/SoCartoonShader.h>
#include <Lumivar/effects/SoClearGLBuffers.h>
#include <Lumivar/effects/SoEdgeEmphasize.h>
#include <Lumivar/effects/SoGenerateIlluminatedGeometry.h>
#include <Lumivar/effects/SoIlluminatedGeometryElement.h>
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
#include <Lumivar/effects/SoNvGLVertexProgramElement.h>
#include <Lumivar/effects/SoNvShader.h>
#include <Lumivar/effects/SoNvVertexProgramNode.h>
#include <Lumivar/effects/SoOrientationInterpolator.h>
#include <Lumivar/effects/SoOutline.h>
#include <Lumivar/effects/SoPositionInterpolator.h>
#include <Lumivar/effects/SoRegisterCombinersElement.h>
#include <Lumivar/effects/SoStopWatch.h>
#include <Lumivar/effects/SoTextAnnotation.h>
#include <Lumivar/effects/SoTimeManager.h>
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
#include <Lumivar/hq/SoStreamlinerHQ.h>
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
#include <Lumivar/mesh/SoWingedEdgeListElement.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>
#include <Lumivar/stroke/SoLineModifier.h>
#include <Lumivar/stroke/SoLineParameterizationElement.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoType.h>
#include <Inventor/actions/SoAction.h>
#include <Inventor/elements/SoElement.h>
#include <Inventor/engines/SoEngine.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The kind decides which Coin base class a row's type must derive from, and whether it is skipped
// or expected to be creatable in the creation and scene tests. kAbstractNode marks node classes
// whose type exists but cannot be instantiated.
enum Kind { kElement, kAction, kNode, kAbstractNode, kEngine };

// One row of the registration table: the registered name, the class's
// own type id, and what it is.
struct Row {
  // The 1-based position of the row in kTable, asserted as index + 1 and printed in diagnostics.
  // In kByTheirUsers it instead repeats the number of the table row whose class registers that
  // element (28 and 63).
  int number;
  const char *name;
  // Called on every use rather than stored, so it always reports the class's current type id,
  // which is a bad type until the class has been registered.
  SoType (*type)(void);
  Kind kind;
};

// The registered name is passed as a separate string because it need not match the C++ spelling:
// lmv::SoOutline, for instance, must resolve from the plain name "SoOutline".
#define ROW(n, Class, name, kind) {n, name, &Class::getClassTypeId, kind}

// Row order is significant: registeredInTableOrder expects type keys to increase down this table.
// Adding a class means inserting it where it is registered and renumbering the rows after it, and
// the count of 85 is asserted and also used in the skip test.
const Row kTable[] = {
    ROW(1, SoWingedEdgeElement, "SoWingedEdgeElement", kElement),
    ROW(2, SoIlluminatedGeometryElement, "SoIlluminatedGeometryElement", kElement),
    ROW(3, SoCurvatureElementHQ, "SoCurvatureElementHQ", kElement),
    ROW(4, SoFlowFieldElementHQ, "SoFlowFieldElementHQ", kElement),
    ROW(5, SoHeModelElementHQ, "SoHeModelElementHQ", kElement),
    ROW(6, SoLineThicknessElement, "SoLineThicknessElement", kElement),
    ROW(7, SoLineCoordinateIndexElement, "SoLineCoordinateIndexElement", kElement),
    ROW(8, SoStrokeElement, "SoStrokeElement", kElement),
    ROW(9, SoOrientedCoordinateElement, "SoOrientedCoordinateElement", kElement),
    ROW(10, SoLineTextureCoordinateElement, "SoLineTextureCoordinateElement", kElement),
    ROW(11, SoLineDensityElementHQ, "SoLineDensityElementHQ", kElement),
    ROW(12, SoLineSettingsElementHQ, "SoLineSettingsElementHQ", kElement),
    ROW(13, SoLineMergerElementHQ, "SoLineMergerElementHQ", kElement),
    ROW(14, SoLineTriangleElementHQ, "SoLineTriangleElementHQ", kElement),
    ROW(15, SoLineTaperElementHQ, "SoLineTaperElementHQ", kElement),
    ROW(16, SoLvRenderAction, "SoLvRenderAction", kAction),
    ROW(17, lmv::SoEdgeEmphasize, "SoEdgeEmphasize", kNode),
    ROW(18, SoGenerateSilhouette, "SoGenerateSilhouette", kNode),
    ROW(19, SoGenerateEdges, "SoGenerateEdges", kAbstractNode),
    ROW(20, SoGenerateEdgesSilhouette, "SoGenerateEdgesSilhouette", kNode),
    ROW(21, SoGenerateEdgesFeatureLines, "SoGenerateEdgesFeatureLines", kNode),
    ROW(22, SoGenerateWingedEdge, "SoGenerateWingedEdge", kNode),
    ROW(23, SoModifyWingedEdge, "SoModifyWingedEdge", kNode),
    ROW(24, SoEraser, "SoEraser", kNode),
    ROW(25, SoWingedEdge, "SoWingedEdge", kNode),
    ROW(26, SoWingedEdgeInfo, "SoWingedEdgeInfo", kNode),
    ROW(27, SoWingedEdgeOutput, "SoWingedEdgeOutput", kNode),
    ROW(28, SoStoreWingedEdge, "SoStoreWingedEdge", kNode),
    ROW(29, SoSelectWingedEdge, "SoSelectWingedEdge", kNode),
    ROW(30, SoLvCube, "SoLvCube", kNode),
    ROW(31, SoLvIndexedTriangleStripSet, "SoLvIndexedTriangleStripSet", kNode),
    ROW(32, SoLvLineStyle, "SoLvLineStyle", kNode),
    ROW(33, lmv::SoOutline, "SoOutline", kNode),
    ROW(34, SoAlphaScreenShape, "SoAlphaScreenShape", kNode),
    ROW(35, SoCartoonShader, "SoCartoonShader", kNode),
    ROW(36, SoGenerateIlluminatedGeometry, "SoGenerateIlluminatedGeometry", kNode),
    ROW(37, SoRegisterCombinersElement, "SoRegisterCombinersElement", kElement),
    ROW(38, lmv::SoNvGLVertexProgramElement, "SoNvGLVertexProgramElement", kElement),
    ROW(39, lmv::SoNvShader, "SoNvShader", kNode),
    ROW(40, lmv::SoNvVertexProgramNode, "SoNvVertexProgramNode", kNode),
    ROW(41, SoGenerateFlowFieldHQ, "SoGenerateFlowFieldHQ", kNode),
    ROW(42, SoGenerateHeModelHQ, "SoGenerateHeModelHQ", kNode),
    ROW(43, SoGenerateCurvatureHQ, "SoGenerateCurvatureHQ", kNode),
    ROW(44, SoFlowFieldHQ, "SoFlowFieldHQ", kNode),
    ROW(45, SoStreamlinerHQ, "SoStreamlinerHQ", kNode),
    ROW(46, SoDisplayStrokes, "SoDisplayStrokes", kNode),
    ROW(47, SoLineColor, "SoLineColor", kNode),
    ROW(48, SoLineStyleFilter, "SoLineStyleFilter", kNode),
    ROW(49, SoLineModifier, "SoLineModifier", kNode),
    ROW(50, SoLineShape, "SoLineShape", kNode),
    ROW(51, SoLineSubdivider, "SoLineSubdivider", kNode),
    ROW(52, SoLinePerturbator, "SoLinePerturbator", kNode),
    ROW(53, SoLineCoordinateOrientation, "SoLineCoordinateOrientation", kNode),
    ROW(54, SoLineThickener, "SoLineThickener", kNode),
    ROW(55, SoLineBezifier, "SoLineBezifier", kNode),
    ROW(56, SoLineTextureCoordinateGenerator, "SoLineTextureCoordinateGenerator", kNode),
    ROW(57, SoLinePurifier, "SoLinePurifier", kNode),
    ROW(58, SoLineConcatenator, "SoLineConcatenator", kNode),
    ROW(59, SoLineHiddenLineRemover, "SoLineHiddenLineRemover", kNode),
    ROW(60, SoLineOutput, "SoLineOutput", kNode),
    ROW(61, SoLineEraser, "SoLineEraser", kNode),
    ROW(62, SoLineManager, "SoLineManager", kNode),
    ROW(63, SoLineParameterization, "SoLineParameterization", kNode),
    ROW(64, SoLineDensifierHQ, "SoLineDensifierHQ", kNode),
    ROW(65, SoLineThickenerHQ, "SoLineThickenerHQ", kNode),
    ROW(66, SoLineOutputHQ, "SoLineOutputHQ", kAbstractNode),
    ROW(67, SoLineOutputPdfHQ, "SoLineOutputPdfHQ", kNode),
    ROW(68, SoLineOutputTgaHQ, "SoLineOutputTgaHQ", kNode),
    ROW(69, SoLineSettingsHQ, "SoLineSettingsHQ", kNode),
    ROW(70, SoLineShapeHQ, "SoLineShapeHQ", kNode),
    ROW(71, SoLineMergerHQ, "SoLineMergerHQ", kNode),
    ROW(72, SoImageModifier, "SoImageModifier", kNode),
    ROW(73, SoImageDitherer, "SoImageDitherer", kNode),
    ROW(74, SoImageFilterer, "SoImageFilterer", kNode),
    ROW(75, SoImageIncrementalTexturer, "SoImageIncrementalTexturer", kNode),
    ROW(76, SoImagePaster, "SoImagePaster", kNode),
    ROW(77, SoImageReader, "SoImageReader", kNode),
    ROW(78, SoImageSelector, "SoImageSelector", kNode),
    ROW(79, SoPositionInterpolator, "SoPositionInterpolator", kEngine),
    ROW(80, SoOrientationInterpolator, "SoOrientationInterpolator", kEngine),
    ROW(81, SoAnimatedCoordinate3, "SoAnimatedCoordinate3", kNode),
    ROW(82, SoTimeManager, "SoTimeManager", kNode),
    ROW(83, lmv::SoTextAnnotation, "SoTextAnnotation", kNode),
    ROW(84, SoClearGLBuffers, "SoClearGLBuffers", kNode),
    ROW(85, lmv::SoStopWatch, "SoStopWatch", kNode),
};

#undef ROW

// Registered by the classes that use them, not by a row of their own.
const Row kByTheirUsers[] = {
    {28, "SoWingedEdgeListElement", &SoWingedEdgeListElement::getClassTypeId, kElement},
    {63, "SoLineParameterizationElement", &SoLineParameterizationElement::getClassTypeId, kElement},
};

// Abstract and concrete nodes share the default branch, so both are checked against SoNode.
SoType baseOf(Kind kind)
{
  switch (kind) {
  case kElement:
    return SoElement::getClassTypeId();
  case kAction:
    return SoAction::getClassTypeId();
  case kEngine:
    return SoEngine::getClassTypeId();
  default:
    return SoNode::getClassTypeId();
  }
}

// Runs `check` in a fresh process, where no class of the library is
// registered yet; `check` prints what is wrong and returns whether all is
// well.
void inFreshProcess(const std::function<bool()> &check)
{
  // The threadsafe style runs the child by re-executing the test binary for this one test, so the
  // child starts with only Coin's and the library's types unregistered, whatever earlier tests in
  // this process did.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child must exit with code 0; the empty regex accepts any stderr, which only carries the
  // check's diagnostics. std::_Exit skips atexit handlers and static destructors, so both streams
  // are flushed first or the messages could be lost.
  EXPECT_EXIT(
      {
        const bool ok = check();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Rows whose types were made in the order of the table, apart from those in
// `skipped`: Coin numbers types in the order they are registered. Prints
// every row out of order.
bool registeredInTableOrder(const std::vector<SoType> &skipped)
{
  // Starts below any valid key, so the first registered row always passes. From then on last is
  // set, which keeps the dereference in the error message valid.
  bool ok = true;
  int lastKey = -1;
  const Row *last = nullptr;
  // Example: keys 40, 50, 42, 43 report only the row with key 42, because each checked row becomes
  // the new reference, so one misplaced class yields one message rather than a cascade.
  for (const Row &row : kTable) {
    const SoType type = row.type();
    bool skip = false;
    for (const SoType &s : skipped)
      skip = skip || s == type;
    if (skip)
      continue;
    // A bad type means the class's own id was never set, so the row was not registered by the init
    // call.
    if (type.isBad()) {
      std::fprintf(stderr, "row %d %s is not registered\n", row.number, row.name);
      ok = false;
      continue;
    }
    // Coin gives types increasing keys in registration order, so an equal or smaller key means
    // this row was registered no later than the previous checked row.
    if (int(type.getKey()) <= lastKey) {
      std::fprintf(stderr, "row %d %s was registered before row %d %s\n", row.number, row.name,
                   last->number, last->name);
      ok = false;
    }
    // Updated even after a failure, so the next row is compared against this key.
    lastKey = type.getKey();
    last = &row;
  }
  return ok;
}

} // namespace

// Every row resolves by name to its class's own type, derived from what the
// row says it is; the two classes outside the table resolve as well.
TEST(LumivarInit, EveryNameResolvesToItsClass)
{
  // All lookups below read the process-wide type registry that exists after this call.
  lvtest::initLibrary();
  // Both the count and the contiguous numbering are checked, so a dropped, duplicated or
  // misnumbered row fails here before any lookup.
  ASSERT_EQ(std::size(kTable), 85u);
  for (size_t i = 0; i < std::size(kTable); ++i)
    ASSERT_EQ(kTable[i].number, int(i + 1));
  // A copy, so the two rows registered by other classes get the same checks without entering
  // kTable and disturbing its order checks.
  std::vector<Row> rows(std::begin(kTable), std::end(kTable));
  rows.insert(rows.end(), std::begin(kByTheirUsers), std::end(kByTheirUsers));
  for (const Row &row : rows) {
    // Resolving by string and comparing with the class's own id catches a class registered under a
    // different name, or a second type registered under the same name.
    const SoType type = SoType::fromName(row.name);
    ASSERT_FALSE(type.isBad()) << row.name;
    EXPECT_EQ(type, row.type()) << row.name;
    // The base comes from the row's declared kind, e.g. row 79 must derive from SoEngine and row
    // 16 from SoAction.
    EXPECT_TRUE(type.isDerivedFrom(baseOf(row.kind))) << row.name;
  }
}

// In a process where nothing was registered before, the classes are
// registered in the order of the table.
TEST(LumivarInit, RegistersInTableOrder)
{
  // Coin's database is initialised first because the library registers its types into it.
  inFreshProcess([] {
    SoDB::init();
    Lumivar::init();
    // No row is skipped: every one of the 85 rows must be registered and in table order.
    return registeredInTableOrder({});
  });
}

// A class the application registered itself (here the mesh generator, which
// registers the mesh element with it) keeps its type; every other class is
// still registered, in table order.
TEST(LumivarInit, SkipsClassesRegisteredBeforehand)
{
  // Runs in a fresh process so that these two classes are the only ones registered before the
  // library init call.
  inFreshProcess([] {
    SoDB::init();
    // Per the check below, registering the generator also registers the winged-edge element, so
    // two rows (22 and 1) exist beforehand.
    SoGenerateWingedEdge::initClass();
    const SoType generator = SoGenerateWingedEdge::getClassTypeId();
    const SoType element = SoWingedEdgeElement::getClassTypeId();
    if (generator.isBad() || element.isBad()) {
      std::fprintf(stderr, "the generator did not register itself and its element\n");
      return false;
    }
    // Counting the types before and after isolates what the library init call itself adds.
    const int typesBefore = SoType::getNumTypes();
    Lumivar::init();
    // Both pre-registered types are excluded from the order check, since their keys predate all
    // other rows.
    bool ok = registeredInTableOrder({generator, element});
    // Re-registering a class would replace its type id, so an unchanged id shows the class was
    // skipped.
    if (SoGenerateWingedEdge::getClassTypeId() != generator ||
        SoWingedEdgeElement::getClassTypeId() != element) {
      std::fprintf(stderr, "a class registered beforehand was registered again\n");
      ok = false;
    }
    // The other 83 rows and the two classes outside the table.
    if (SoType::getNumTypes() - typesBefore != 85) {
      std::fprintf(stderr, "%d types registered, 85 expected\n",
                   SoType::getNumTypes() - typesBefore);
      ok = false;
    }
    return ok;
  });
}

// A second call registers no type and changes none.
TEST(LumivarInit, SecondCallRegistersNothing)
{
  // After this call every row is registered, so the snapshot below holds valid types.
  lvtest::initLibrary();
  std::vector<SoType> before;
  for (const Row &row : kTable)
    before.push_back(row.type());
  // The total type count catches a second registration of any class, including the two outside the
  // table, which the per-row ids would not show.
  const int types = SoType::getNumTypes();
  Lumivar::init();
  EXPECT_EQ(SoType::getNumTypes(), types);
  for (size_t i = 0; i < std::size(kTable); ++i)
    EXPECT_EQ(kTable[i].type(), before[i]) << kTable[i].name;
}

// Every concrete node and engine is created by its name; the two abstract
// bases cannot be.
TEST(LumivarInit, EveryConcreteNodeAndEngineCreatesByName)
{
  lvtest::initLibrary();
  for (const Row &row : kTable) {
    // Elements and actions are not created from their type in this test, so only node and engine
    // rows are checked.
    if (row.kind == kElement || row.kind == kAction)
      continue;
    const SoType type = SoType::fromName(row.name);
    // Rows 19 and 66 are the abstract ones: their types must report that they cannot be
    // instantiated.
    const bool concrete = row.kind != kAbstractNode;
    EXPECT_EQ(type.canCreateInstance(), concrete) << row.name;
    if (!concrete)
      continue;
    // SoFieldContainer is a common base of SoNode and SoEngine, so one cast serves both kinds.
    auto *instance = static_cast<SoFieldContainer *>(type.createInstance());
    ASSERT_NE(instance, nullptr) << row.name;
    // Taking a reference before use and releasing it afterwards brings the count from 0 to 1 and
    // back to 0, which lets Coin delete the instance.
    instance->ref();
    EXPECT_EQ(instance->getTypeId(), type) << row.name;
    instance->unref();
  }
}

// One scene file naming every concrete node reads, each node as its class.
TEST(LumivarInit, SceneFileNamingEveryConcreteNodeReads)
{
  lvtest::initLibrary();
  // Only concrete node rows are written: engines are not scene graph children and abstract nodes
  // cannot be read into an instance.
  std::vector<const Row *> nodes;
  for (const Row &row : kTable)
    if (row.kind == kNode)
      nodes.push_back(&row);
  // SoInput needs this header line to parse the buffer as ASCII Inventor.
  std::string scene = "#Inventor V2.1 ascii\n\nSeparator {\n";
  for (const Row *row : nodes)
    scene += std::string("  ") + row->name + " {}\n";
  scene += "}\n";
  SoInput in;
  in.setBuffer(scene.data(), scene.size());
  // Returns null when the text cannot be parsed, for example when any name is unknown because its
  // class was not registered.
  SoSeparator *root = SoDB::readAll(&in);
  ASSERT_NE(root, nullptr);
  root->ref();
  // A file of one separator reads as that separator.
  ASSERT_EQ(root->getNumChildren(), int(nodes.size()));
  // Children keep the order of the file, which is table order, so child i must have the type of
  // nodes[i].
  for (size_t i = 0; i < nodes.size(); ++i)
    EXPECT_EQ(root->getChild(int(i))->getTypeId(), nodes[i]->type()) << nodes[i]->name;
  // Releasing the root frees the whole graph read from the file.
  root->unref();
}
