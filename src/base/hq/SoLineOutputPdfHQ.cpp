/*
 * Writes the HQ outline output to a PDF page: beginPage starts the page, each outline and dot is
 * filled on it as it arrives, and endPage saves it to filePath.
 */
#include <Lumivar/hq/SoLineOutputPdfHQ.h>

#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCoordinateElement.h>

SO_NODE_SOURCE(SoLineOutputPdfHQ);

void SoLineOutputPdfHQ::initClass(void)
{
  if (SoLineOutputHQ::getClassTypeId() == SoType::badType())
    SoLineOutputHQ::initClass();
  // Registered under Node, not under SoLineOutputHQ.
  SO_NODE_INIT_CLASS(SoLineOutputPdfHQ, SoNode, "Node");
  // Chains field data to SoLineOutputHQ's, so filePath and the inherited fields belong to this
  // node's fields too.
  parentFieldData = SoLineOutputHQ::getFieldDataPtr();
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoLineCoordinateIndexElement);
}

SoLineOutputPdfHQ::SoLineOutputPdfHQ(void)
{
  SO_NODE_CONSTRUCTOR(SoLineOutputPdfHQ);
}

SoLineOutputPdfHQ::~SoLineOutputPdfHQ()
{
}

void SoLineOutputPdfHQ::outputContours()
{
  // takeOutline hands over the outline built so far, and the page fills it.
  page.fillOutline(takeOutline());
}

void SoLineOutputPdfHQ::outputDot(const SbVec2f &centre, float radius)
{
  page.fillDot(centre, radius);
}

void SoLineOutputPdfHQ::beginPage(short width, short height)
{
  page.begin(width, height);
}

void SoLineOutputPdfHQ::endPage(void)
{
  // Saves to the path write() stored; a null path was stored as empty.
  page.save(filePath.getValue().getString());
}
