#include "VarloApplication.h"
#include "SoCycleObjectIds.h"

#include <Lumivar/edges/SoGenerateEdgesFeatureLines.h>
#include <Lumivar/edges/SoGenerateEdgesSilhouette.h>
#include <Lumivar/effects/SoClearGLBuffers.h>
#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/lines/SoLineColor.h>
#include <Lumivar/lines/SoLineConcatenator.h>
#include <Lumivar/lines/SoLineCoordinateOrientation.h>
#include <Lumivar/lines/SoLineHiddenLineRemover.h>
#include <Lumivar/lines/SoLineOutput.h>
#include <Lumivar/lines/SoLineParameterization.h>
#include <Lumivar/lines/SoLinePurifier.h>
#include <Lumivar/lines/SoLineShape.h>
#include <Lumivar/lines/SoLineStyleFilter.h>
#include <Lumivar/lines/SoLineSubdivider.h>
#include <Lumivar/lines/SoLineThickener.h>
#include <Lumivar/lines/SoWingedEdgeOutput.h>
#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/mesh/SoModifyWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdgeInfo.h>
#include <Lumivar/stroke/SoGStroke.h>

#include <Inventor/SbTime.h>
#include <Inventor/SoDB.h>
#include <Inventor/sensors/SoSensorManager.h>
#include <Inventor/SoInput.h>
#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCone.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedTriangleStripSet.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTransformSeparator.h>
#include <Inventor/nodes/SoTransformation.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <QFile>
#include <QLabel>
#include <QMessageBox>

#include <cstdio>
#include <iostream>
#include <string>

#include <GL/gl.h>
#include <unistd.h>

namespace {

SoTexture2 *newTexture(const char *file)
{
  auto *texture = new SoTexture2;
  texture->filename = file;
  texture->model = SoTexture2::MODULATE;
  return texture;
}

SoLinePurifier *newPurifier(int method)
{
  auto *purifier = new SoLinePurifier;
  purifier->purifyMethod = method;
  return purifier;
}

SoLineSubdivider *newSubdivider(int dashes)
{
  auto *subdivider = new SoLineSubdivider;
  subdivider->subdivideLength = 10.0f;
  subdivider->numDashes = dashes;
  return subdivider;
}

// A filter passing the strokes of one object id and visibility; a dash
// index below 0 is not tested.
SoLineStyleFilter *newFilter(int objectId, bool visible, int dash)
{
  auto *filter = new SoLineStyleFilter;
  filter->mObjectIDStroke = TRUE;
  filter->mObjectIDStrOp = SoGStroke::EQUAL;
  filter->mObjectIDVal = objectId;
  filter->mVisibilityStroke = TRUE;
  filter->mVisibilityStrOp = SoGStroke::EQUAL;
  filter->mVisibilityVal = visible;
  if (dash >= 0) {
    filter->mDashedStroke = TRUE;
    filter->mDashedStrOp = SoGStroke::EQUAL;
    filter->mDashedVal = dash;
  }
  return filter;
}

} // namespace

void VarloApplication::createScene()
{
  std::cout << "Creating the scene ...\n";

  root = new SoSeparator;
  root->ref();

  auto *fps = new SoCallback;
  fps->setCallback(&VarloApplication::fpsCallback, this);
  root->addChild(fps);

  auto *model = new SoTransformSeparator;
  model->setName("ModelNode");
  root->addChild(model);

  auto *invisible = new SoDrawStyle;
  invisible->style = SoDrawStyle::INVISIBLE;
  model->addChild(invisible);

  generateWingedEdgeNode = new SoGenerateWingedEdge;
  generateWingedEdgeNode->setName("GeometryParentNode");
  auto *cone = new SoCone;
  cone->setName("GeometryNode");
  generateWingedEdgeNode->addChild(cone);
  model->addChild(generateWingedEdgeNode);

  auto *filled = new SoDrawStyle;
  filled->style = SoDrawStyle::FILLED;
  model->addChild(filled);

  inputInfo = new SoWingedEdgeInfo;
  model->addChild(inputInfo);
  modifyWingedEdge = new SoModifyWingedEdge;
  model->addChild(modifyWingedEdge);
  modifiedInfo = new SoWingedEdgeInfo;
  model->addChild(modifiedInfo);
  wingedEdgeOutput = new SoWingedEdgeOutput;
  model->addChild(wingedEdgeOutput);
  wingedEdge = new SoWingedEdge;
  model->addChild(wingedEdge);
  baseColor = new SoBaseColor;
  model->addChild(baseColor);
  silhouetteEdges = new SoGenerateEdgesSilhouette;
  model->addChild(silhouetteEdges);
  borderEdges = new SoGenerateEdgesFeatureLines(2);
  model->addChild(borderEdges);
  sharpEdges = new SoGenerateEdgesFeatureLines(3);
  model->addChild(sharpEdges);

  // Where the display node draws wide lines of its own (mesh lines in
  // "Wireframe" without "Line Styles", curvature marks), they lie in the
  // depth buffer over the faces and would hide the lines drawn on them:
  // the hidden-line removers of both pipelines see the depth of the faces
  // alone, as in the other modes (none with the back faces shown).
  faceDepth = new SoSwitch;
  auto *clearDepth = new SoClearGLBuffers;
  clearDepth->whichGLbuffers = GL_DEPTH_BUFFER_BIT;
  faceDepth->addChild(clearDepth);
  auto *faces = new SoWingedEdge;
  faces->visualizationMode = SoWingedEdge::VIS_MODE_Z_BUFFER;
  faceDepth->addChild(faces);
  model->addChild(faceDepth);

  pipelineSwitch = new SoSwitch;
  pipelineSwitch->whichChild = 0;
  model->addChild(pipelineSwitch);

  // Nodes the presets place (or nobody does): kept by the window.
  lineThickener = new SoLineThickener;
  lineThickener->ref();
  lineThickener->amplitude = 0.001f;
  lineThickener->thickenMethod = SoLineThickener::CONSTANT_TEXTURE_HEIGHT;
  // The mesh lines of a line visualization ("Wireframe"): one pixel wide
  // whatever the line texture size, so that the triangles stay apart.
  meshLineThickener = new SoLineThickener;
  meshLineThickener->amplitude = 1.0f;
  meshLineThickener->thickenMethod = SoLineThickener::CONSTANT;
  lineShape = new SoLineShape;
  lineShape->ref();
  lineColor = new SoLineColor;
  lineColor->ref();
  displayStrokes = new SoDisplayStrokes;
  displayStrokes->ref();

  auto *textured = new SoSeparator;
  pipelineSwitch->addChild(textured);
  textured->addChild(new SoLineConcatenator);
  textured->addChild(newTexture("textures/linetest.rgb"));
  lineParameterization = new SoLineParameterization;
  textured->addChild(lineParameterization);
  texturedRemover = new SoLineHiddenLineRemover;
  textured->addChild(texturedRemover);
  zigZagPurifier = newPurifier(SoLinePurifier::ELIMINATE_ZIG_ZAGS);
  textured->addChild(zigZagPurifier);
  shortSegmentPurifier = newPurifier(SoLinePurifier::ELIMINATE_SHORT_SEGMENTS);
  textured->addChild(shortSegmentPurifier);
  sharpAnglePurifier = newPurifier(SoLinePurifier::ELIMINATE_SHARP_ANGLES);
  textured->addChild(sharpAnglePurifier);
  textured->addChild(zigZagPurifier);
  textured->addChild(new SoLineCoordinateOrientation);
  lineOutput = new SoLineOutput;
  textured->addChild(lineOutput);

  auto *coloured = new SoSeparator;
  pipelineSwitch->addChild(coloured);
  coloured->addChild(new SoLineConcatenator);
  colouredRemover = new SoLineHiddenLineRemover;
  coloured->addChild(colouredRemover);
  // The line exports while this pipeline is shown write its lines.
  colouredLineOutput = new SoLineOutput;
  coloured->addChild(colouredLineOutput);

  inputInfoSensor = new SoNodeSensor(&VarloApplication::infoSensorCB, this);
  inputInfoSensor->attach(inputInfo);
  modifiedInfoSensor = new SoNodeSensor(&VarloApplication::infoSensorCB, this);
  modifiedInfoSensor->attach(modifiedInfo);

  createPreset(textured, coloured);
}

void VarloApplication::createPreset(SoSeparator *textured, SoSeparator *coloured)
{
  if (build != VarloBuild::Varlo) {
    createVariantPreset(textured, coloured);
    return;
  }
  // In this build no texture slot has a target.
  for (SoTexture2 *&texture : styleTextures)
    texture = nullptr;

  // Textured strokes per object id: hidden parts of dash 0 in pen, visible
  // lines in the texture of the id. The mesh lines of a line visualization
  // ("Wireframe") enter the strokes with object id -2; they are drawn like
  // object 0, but thin. Parts from the seventh on take the styles of their
  // id modulo 6.
  static const int objectIds[7] = {0, 1, 2, 3, 4, 5, -2};
  static const char *const visibleTextures[7] = {
      "textures/line2.rgb",        "textures/line.rgb",
      "textures/pen_squiggle.rgb", "textures/vangogh.rgb",
      "textures/pen_squiggle.rgb", "textures/vangogh.rgb", "textures/line2.rgb"};
  SoCycleObjectIds::initClass();
  textured->addChild(newSubdivider(2));
  textured->addChild(new SoCycleObjectIds);
  for (int k = 0; k < 7; ++k) {
    const int id = objectIds[k];
    SoLineThickener *thickener = id == -2 ? meshLineThickener : lineThickener;
    SoLineStyleFilter *hidden = newFilter(id, false, 0);
    hidden->addChild(newTexture("textures/pen.rgb"));
    hidden->addChild(thickener);
    hidden->addChild(lineShape);
    textured->addChild(hiddenLineStyle(hidden));
    texturedFilters.push_back(hidden);

    SoLineStyleFilter *visible = newFilter(id, true, -1);
    visible->addChild(newTexture(visibleTextures[k]));
    visible->addChild(thickener);
    visible->addChild(lineShape);
    textured->addChild(visible);
    texturedFilters.push_back(visible);
  }

  // Coloured lines per object id: thin black and coloured hidden dashes,
  // wide dark visible lines.
  struct Style {
    float rgb[3];
    float width;
  };
  static const Style styles[6][3] = {
      {{{0, 0, 0}, 0.5f}, {{1, 0, 0}, 0.5f}, {{0.6f, 0, 0}, 4}},
      {{{0, 0, 0}, 0.5f}, {{0, 1, 0}, 0.5f}, {{0, 0.6f, 0}, 4}},
      {{{0, 0, 0}, 0.5f}, {{0, 0, 1}, 0.5f}, {{0, 0, 0.6f}, 4}},
      {{{0, 0, 0}, 0.5f}, {{1, 1, 0}, 0.5f}, {{0.6f, 0.6f, 0}, 4}},
      {{{0, 0, 0}, 0.5f}, {{1, 0, 1}, 0.5f}, {{0.6f, 0, 0.6f}, 4}},
      {{{0, 0, 0}, 0.5f}, {{0.5f, 0.5f, 0.5f}, 0.5f}, {{0, 0, 0}, 4}}};
  coloured->addChild(newSubdivider(3));
  coloured->addChild(new SoCycleObjectIds);
  for (int id = 0; id < 6; ++id) {
    SoLineStyleFilter *filters[3] = {newFilter(id, false, 0), newFilter(id, false, 1),
                                     newFilter(id, true, -1)};
    for (int part = 0; part < 3; ++part) {
      const Style &style = styles[id][part];
      auto *colour = new SoLineColor;
      colour->mSetColor = TRUE;
      colour->mColor.setValue(style.rgb);
      auto *display = new SoDisplayStrokes;
      display->mLineWidth = style.width;
      filters[part]->addChild(colour);
      filters[part]->addChild(display);
      coloured->addChild(part < 2 ? hiddenLineStyle(filters[part]) : filters[part]);
      colouredFilters.push_back(filters[part]);
    }
  }
}

SoNode *VarloApplication::hiddenLineStyle(SoLineStyleFilter *filter)
{
  // Without hidden-line removal the strokes carry no visibility, and a
  // filter skips a test whose attribute is missing: the hidden style would
  // draw every line over the visible one. Every line is visible then, so
  // the hidden style is switched off with the removal.
  auto *withRemoval = new SoSwitch;
  withRemoval->whichChild = SO_SWITCH_ALL;
  withRemoval->addChild(filter);
  hiddenLineStyles.push_back(withRemoval);
  return withRemoval;
}

void VarloApplication::fpsCallback(void *userData, SoAction *action)
{
  static int frames = 0;
  static SbTime reference = SbTime::zero();
  if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
    return;
  const SbTime now = SbTime::getTimeOfDay();
  // The first frame starts the clock: there is no rate before it.
  if (reference == SbTime::zero()) {
    reference = now;
    return;
  }
  ++frames;
  const double elapsed = (now - reference).getValue();
  if (elapsed > 1.0) {
    auto *window = static_cast<VarloApplication *>(userData);
    window->fpsLabel->setText(QString::number(frames / elapsed, 'g', 6));
    frames = 0;
    reference = SbTime::getTimeOfDay();
  }
}

void VarloApplication::infoSensorCB(void *userData, SoSensor *)
{
  auto *window = static_cast<VarloApplication *>(userData);
  if (SoWingedEdgeInfo *input = window->inputInfo)
    window->faceNumberOrigLabel->setNum(input->faceNum.getValue());
  if (SoWingedEdgeInfo *modified = window->modifiedInfo) {
    window->faceNumberLabel->setNum(modified->faceNum.getValue());
    window->objectNumberInfo->setNum(modified->objectNum.getValue());
    window->faceNumberInfo->setNum(modified->faceNum.getValue());
    window->edgeNumberInfo->setNum(modified->edgeNum.getValue());
    window->vertexNumberInfo->setNum(modified->vertexNum.getValue());
  }
}

bool VarloApplication::loadModel(const char *path)
{
  char cwd[1024];
  const bool haveCwd = getcwd(cwd, sizeof(cwd)) != nullptr;
  if (!haveCwd)
    std::perror("_getcwd error");
  // Only a directory that was read can be restored.
  auto restore = [&] {
    if (haveCwd && chdir(cwd) != 0)
      std::printf("could not change to directory %s\n", cwd);
  };

  if (path[0] == '\0') {
    resetSceneTransforms();
    return false;
  }

  SoSearchAction search;
  search.setInterest(SoSearchAction::FIRST);
  search.setSearchingAll(TRUE);
  search.setName("GeometryParentNode");
  search.apply(root);
  SoNode *parentNode = search.getPath() ? search.getPath()->getTail() : nullptr;
  search.reset();
  search.setInterest(SoSearchAction::FIRST);
  search.setSearchingAll(TRUE);
  search.setName("GeometryNode");
  search.apply(root);
  SoNode *geometry = search.getPath() ? search.getPath()->getTail() : nullptr;
  search.reset();

  std::cout << "Reading file " << path << " ... " << std::endl;

  // A path without '/' names a file in the current directory; "/name" lies
  // in the root directory.
  const std::string whole(path);
  const std::string::size_type slash = whole.rfind('/');
  std::string file = whole;
  if (slash != std::string::npos) {
    file = whole.substr(slash + 1);
    const std::string directory = slash == 0 ? "/" : whole.substr(0, slash);
    if (chdir(directory.c_str()) != 0)
      std::printf("could not change to directory %s\n", directory.c_str());
  }

  SoInput input;
  if (!input.openFile(file.c_str())) {
    std::printf("Cannot load %s ...\n", path);
    restore();
    return false;
  }
  if (!input.isValidFile()) {
    restore();
    QMessageBox::information(this, "Error", "Wrong filename! Try again ...");
    return false;
  }
  // Read while the model's folder is current, so that the textures and
  // inline files it names relative to itself are found.
  SoSeparator *read = SoDB::readAll(&input);
  input.closeFile();
  restore();
  if (!read) {
    std::printf("Cannot read %s ...\n", path);
    return false;
  }
  read->ref();
  // The mesh is built from the triangle strips alone, found as the
  // generator finds them.
  search.setType(SoIndexedTriangleStripSet::getClassTypeId());
  search.setInterest(SoSearchAction::FIRST);
  search.apply(read);
  const bool strips = search.getPath() != nullptr;
  search.reset();
  if (parentNode && geometry && parentNode->isOfType(SoGroup::getClassTypeId())) {
    static_cast<SoGroup *>(parentNode)->replaceChild(geometry, read);
    read->setName("GeometryNode");
  }
  read->unref();
  updateWingedEdgeGeneration();
  // The info line names the model shown.
  QString note;
  if (strips) {
    std::cout << "Model loaded!" << std::endl;
  } else {
    std::printf("%s holds no triangle strips, so it gives no mesh\n", path);
    note = " (no triangle strips: no mesh)";
  }
  showModelName(QFile::decodeName(path), note);
  resetSceneTransforms();
  return true;
}

void VarloApplication::resetSceneTransforms()
{
  SoSearchAction search;
  search.setType(SoTransformation::getClassTypeId(), TRUE);
  search.setInterest(SoSearchAction::ALL);
  search.setSearchingAll(TRUE);
  search.apply(root);
  const SoPathList &paths = search.getPaths();
  for (int i = 0; i < paths.getLength(); ++i)
    paths[i]->getTail()->setToDefaults();
  viewWholeModel();
  search.reset();
}

void VarloApplication::viewWholeModel()
{
  SoDB::getSensorManager()->processDelayQueue(TRUE);
  viewer->viewAll();
}

void VarloApplication::updateBackground()
{
  // Lines and faces in the colour opposite to the background.
  const float c = blackBackground ? 1.0f : 0.0f;
  displayStrokes->mColor.setValue(c, c, c);
  baseColor->rgb.setValue(c, c, c);
  viewer->setBackgroundColor(SbColor(1 - c, 1 - c, 1 - c));
  wingedEdge->setLineColor(c, c, c);
}

void VarloApplication::updateFaceDepth()
{
  const int mode = wingedEdge->visualizationMode.getValue();
  const bool ownLines = mode == SoWingedEdge::VIS_MODE_DIRECTION_LINES ||
                        (mode == SoWingedEdge::VIS_MODE_LINES && !wingedEdge->sendLines.getValue());
  int which = SO_SWITCH_NONE;
  if (ownLines)
    which = wingedEdge->hideBackfaces.getValue() ? SO_SWITCH_ALL : 0;
  if (faceDepth->whichChild.getValue() != which)
    faceDepth->whichChild = which;
}

void VarloApplication::updateWingedEdgeGeneration()
{
  generateWingedEdgeNode->doBuildWingedEdge = buildWingedEdge;
  resetSceneTransforms();
}
