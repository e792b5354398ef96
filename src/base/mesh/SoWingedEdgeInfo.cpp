/*
 * Copies the face, edge, vertex and object totals of the mesh found in SoWingedEdgeElement into
 * four SoSFInt32 fields, but only while a GL render action traverses the node. GLRender compares
 * the mesh's modification stamp with lastStamp to skip unchanged meshes, and resets lastStamp to
 * -1 whenever it zeroes the fields. The node has an empty bounding box and generates no
 * primitives.
 */
#include <Lumivar/mesh/SoWingedEdgeInfo.h>

#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>

SO_NODE_SOURCE(SoWingedEdgeInfo);

void SoWingedEdgeInfo::initClass(void)
{
  // The guard lets initClass run after the element type has already been registered, without
  // registering it a second time.
  if (SoWingedEdgeElement::getClassTypeId() == SoType::badType())
    SoWingedEdgeElement::initClass();
  SO_NODE_INIT_CLASS(SoWingedEdgeInfo, SoShape, "Shape");
  // The element is enabled for only these two actions, so under any other action
  // SoWingedEdgeElement::get returns null.
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeElement);
  SO_ENABLE(SoCallbackAction, SoWingedEdgeElement);
}

SoWingedEdgeInfo::SoWingedEdgeInfo(void) : lastStamp(-1)
{
  SO_NODE_CONSTRUCTOR(SoWingedEdgeInfo);
  SO_NODE_ADD_FIELD(faceNum, (0));
  SO_NODE_ADD_FIELD(objectNum, (0));
  SO_NODE_ADD_FIELD(edgeNum, (0));
  SO_NODE_ADD_FIELD(vertexNum, (0));
}

SoWingedEdgeInfo::~SoWingedEdgeInfo()
{
}

namespace {

// setValue notifies even for an equal value; a viewer would redraw forever.
void update(SoSFInt32 &field, int32_t value)
{
  if (field.getValue() != value)
    field.setValue(value);
}

} // namespace

void SoWingedEdgeInfo::GLRender(SoGLRenderAction *action)
{
  const WingedEdgeMesh *mesh = SoWingedEdgeElement::get(action->getState());
  if (!mesh) {
    update(faceNum, 0);
    update(edgeNum, 0);
    update(vertexNum, 0);
    update(objectNum, 0);
    // The zeros replace whatever mesh was shown: when it comes back its
    // totals are published again.
    lastStamp = -1;
    return;
  }
  // An equal stamp means the fields already hold this mesh's totals, so nothing is written.
  if (mesh->getModificationStamp() == lastStamp)
    return;
  update(faceNum, mesh->getNumFaces());
  update(edgeNum, mesh->getNumEdges());
  update(vertexNum, mesh->getNumVertices());
  update(objectNum, mesh->getNumObjects());
  // The stamp is recorded only after all four fields hold the new totals.
  lastStamp = mesh->getModificationStamp();
}

void SoWingedEdgeInfo::computeBBox(SoAction * /*action*/, SbBox3f & /*box*/, SbVec3f & /*center*/)
{
}

void SoWingedEdgeInfo::generatePrimitives(SoAction * /*action*/)
{
}
