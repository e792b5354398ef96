/*
 * Writes the HQ outline output into a TGA image: beginPage sizes the image, outlines and dots are
 * filled into it, and endPage writes it to filePath.
 */
#include <Lumivar/hq/SoLineOutputTgaHQ.h>

SO_NODE_SOURCE(SoLineOutputTgaHQ);

void SoLineOutputTgaHQ::initClass(void)
{
  if (SoLineOutputHQ::getClassTypeId() == SoType::badType())
    SoLineOutputHQ::initClass();
  // Registered under Node, not under SoLineOutputHQ.
  SO_NODE_INIT_CLASS(SoLineOutputTgaHQ, SoNode, "Node");
  // Chains field data to SoLineOutputHQ's, so filePath and the inherited fields belong to this
  // node's fields too.
  parentFieldData = SoLineOutputHQ::getFieldDataPtr();
}

SoLineOutputTgaHQ::SoLineOutputTgaHQ(void)
{
  SO_NODE_CONSTRUCTOR(SoLineOutputTgaHQ);
}

SoLineOutputTgaHQ::~SoLineOutputTgaHQ()
{
}

void SoLineOutputTgaHQ::outputContours()
{
  image.fillOutline(takeOutline());
}

void SoLineOutputTgaHQ::outputDot(const SbVec2f &centre, float radius)
{
  image.fillDot(centre, radius);
}

void SoLineOutputTgaHQ::beginPage(short width, short height)
{
  image.begin(width, height);
}

void SoLineOutputTgaHQ::endPage(void)
{
  // Writes to the path write() stored; a null path was stored as empty.
  image.write(filePath.getValue().getString());
}
