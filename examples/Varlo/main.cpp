#include "VarloApplication.h"

#include <Inventor/Qt/SoQt.h>

#include <QApplication>

#include <GL/gl.h>

// Each program of the demo is this entry built with its own preset.
#ifndef VARLO_BUILD
#define VARLO_BUILD VarloBuild::Varlo
#endif

int main(int argc, char **argv)
{
  auto *app = new QApplication(argc, argv);
  // The window lives until the process ends.
  auto *window = new VarloApplication(VARLO_BUILD);
  window->resize(800, 600);
  window->setWindowTitle("Silhouettes and Winged Edge Demo Application");
  window->show();

  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0.0f, 0.0f);

  SoQt::mainLoop();
  delete app;
  return 0;
}
