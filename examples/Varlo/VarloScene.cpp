#include "VarloApplication.h"

#include <Lumivar/lines/SoLineOutput.h>
#include <Lumivar/mesh/SoGenerateWingedEdge.h>

#include <Inventor/SbTime.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCone.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTransformSeparator.h>
#include <Inventor/nodes/SoTransformation.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <QLabel>
#include <QMessageBox>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <sys/time.h>
#include <unistd.h>

namespace {

SoTexture2 *newTexture(const char *file)
{
  auto *texture = new SoTexture2;
  texture->filename = file;
  texture->model = SoTexture2::MODULATE;
  return texture;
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

  baseColor = new SoBaseColor;
  model->addChild(baseColor);

  pipelineSwitch = new SoSwitch;
  pipelineSwitch->whichChild = 0;
  model->addChild(pipelineSwitch);

  auto *textured = new SoSeparator;
  pipelineSwitch->addChild(textured);
  textured->addChild(newTexture("textures/linetest.rgb"));
  lineOutput = new SoLineOutput;
  textured->addChild(lineOutput);

  auto *coloured = new SoSeparator;
  pipelineSwitch->addChild(coloured);

  // In this build no texture slot has a target.
  for (SoTexture2 *&texture : styleTextures)
    texture = nullptr;
}

void VarloApplication::fpsCallback(void *userData, SoAction *action)
{
  static int frames = 0;
  static SbTime reference = SbTime::zero();
  if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
    return;
  const SbTime now = SbTime::getTimeOfDay();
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
  (void)window;
}

void VarloApplication::loadModel(const char *path)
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
    return;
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
    return;
  }
  if (!input.isValidFile()) {
    restore();
    QMessageBox::information(this, "Error", "Wrong filename! Try again ...");
    return;
  }
  // Read while the model's folder is current, so that the textures and
  // inline files it names relative to itself are found.
  SoSeparator *read = SoDB::readAll(&input);
  input.closeFile();
  restore();
  if (!read) {
    std::printf("Cannot read %s ...\n", path);
    return;
  }
  if (parentNode && geometry && parentNode->isOfType(SoGroup::getClassTypeId())) {
    static_cast<SoGroup *>(parentNode)->replaceChild(geometry, read);
    read->setName("GeometryNode");
  } else {
    read->ref();
    read->unref();
  }
  updateWingedEdgeGeneration();
  std::cout << "Model loaded!" << std::endl;
  resetSceneTransforms();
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
  viewer->viewAll();
  search.reset();
}

void VarloApplication::updateBackground()
{
  const float c = blackBackground ? 1.0f : 0.0f;
  baseColor->rgb.setValue(c, c, c);
  viewer->setBackgroundColor(SbColor(1 - c, 1 - c, 1 - c));
}

void VarloApplication::updateWingedEdgeGeneration()
{
  generateWingedEdgeNode->doBuildWingedEdge = buildWingedEdge;
  resetSceneTransforms();
}
