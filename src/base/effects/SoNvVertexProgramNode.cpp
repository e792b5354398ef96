/*
 * Registers the separator node class and enables the vertex-program element for GL render actions,
 * initializing that element's class first if it is not yet registered.
 */
#include <Lumivar/effects/SoNvVertexProgramNode.h>

#include <Lumivar/effects/SoNvGLVertexProgramElement.h>

#include <Inventor/actions/SoGLRenderAction.h>

namespace lmv {

SO_NODE_SOURCE(SoNvVertexProgramNode);

void SoNvVertexProgramNode::initClass(void)
{
  SO_NODE_INIT_CLASS(SoNvVertexProgramNode, SoSeparator, "Separator");
  if (SoNvGLVertexProgramElement::getClassTypeId() == SoType::badType())
    SoNvGLVertexProgramElement::initClass();
  SO_ENABLE(SoGLRenderAction, SoNvGLVertexProgramElement);
}

SoNvVertexProgramNode::SoNvVertexProgramNode(void)
{
  SO_NODE_CONSTRUCTOR(SoNvVertexProgramNode);
}

SoNvVertexProgramNode::~SoNvVertexProgramNode()
{
}

} // namespace lmv
