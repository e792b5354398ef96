/*
 * A node that computes, for each vertex of the current line set, how far along its polyline's
 * pixel-space length the vertex lies. It publishes the results in SoLineTextureCoordinateElement.
 * lengthsToEnd walks the index list backwards once to get each position's remaining length.
 * doAction turns those lengths into fractions, packed without separators into the parameters
 * field, and publishes a pointer to that storage.
 */
#include <Lumivar/lines/SoLineTextureCoordinateGenerator.h>

#include <Lumivar/lines/SoLineTextureCoordinateElement.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoGLTextureImageElement.h>

#include <cstdio>
#include <vector>

SO_NODE_SOURCE(SoLineTextureCoordinateGenerator);

namespace {

// The polyline length from each list position to the end of its polyline,
// in pixel space; each vertex is projected once.
std::vector<float> lengthsToEnd(SoState *state, const SoCoordinateElement *coords,
                                const int32_t *indices, int32_t count)
{
  std::vector<float> toEnd(count, 0.0f);
  SbVec2f next(0.0f, 0.0f);
  // Walking backwards lets each position add one projected segment to its successor's total.
  // Example: one polyline projecting to x = 0, 3, 7 gives toEnd 7, 4, 0.
  for (int32_t i = count - 1; i >= 0; --i) {
    if (indices[i] == -1)
      continue;
    const SbVec2f here = SoLineModifier::projectToPixel(state, coords->get3(indices[i]));
    // A polyline's last vertex, followed by -1 or the list end, keeps 0; `next` is read only when
    // position i + 1 holds a vertex, so it is never stale across separators.
    if (i + 1 < count && indices[i + 1] != -1)
      toEnd[i] = toEnd[i + 1] + (next - here).length();
    next = here;
  }
  return toEnd;
}

} // namespace

void SoLineTextureCoordinateGenerator::initClass(void)
{
  if (SoLineTextureCoordinateElement::getClassTypeId() == SoType::badType())
    SoLineTextureCoordinateElement::initClass();
  // Registered under "Node", but with modifyMethod among its fields.
  SO_NODE_INIT_CLASS(SoLineTextureCoordinateGenerator, SoNode, "Node");
  // The node is registered under "Node", but its field data is chained to SoLineModifier's so that
  // the inherited fields are read and written with it.
  parentFieldData = SoLineModifier::getFieldDataPtr();
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoGLRenderAction, SoGLTextureImageElement);
  SO_ENABLE(SoGLRenderAction, SoLineTextureCoordinateElement);
  // callback runs the same doAction: it needs the line set there too.
  SO_ENABLE(SoCallbackAction, SoCoordinateElement);
  SO_ENABLE(SoCallbackAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoCallbackAction, SoLineTextureCoordinateElement);
}

SoLineTextureCoordinateGenerator::SoLineTextureCoordinateGenerator(void)
{
  SO_NODE_CONSTRUCTOR(SoLineTextureCoordinateGenerator);
  SO_NODE_ADD_FIELD(textureMethod, (LINE_LENGTH));
  SO_NODE_DEFINE_ENUM_VALUE(ThickenMethod, LINE_LENGTH);
  SO_NODE_DEFINE_ENUM_VALUE(ThickenMethod, TEXTURE_LENGTH);
  SO_NODE_DEFINE_ENUM_VALUE(ThickenMethod, PER_SEGMENT);
  SO_NODE_SET_SF_ENUM_TYPE(textureMethod, ThickenMethod);
}

SoLineTextureCoordinateGenerator::~SoLineTextureCoordinateGenerator()
{
}

void SoLineTextureCoordinateGenerator::doAction(SoAction *action)
{
  SoState *state = action->getState();
  const SoLineCoordinateIndexElement *lines = SoLineCoordinateIndexElement::getInstance(state);
  // Without a line set or coordinates, the element keeps whatever an earlier node published.
  if (!lines || !state->isElementEnabled(SoCoordinateElement::getClassStackIndex()))
    return;
  const SoCoordinateElement *coords = SoCoordinateElement::getInstance(state);
  const int32_t numCoords = coords->getNum();
  const int32_t count = lines->numIndices;
  const int32_t *indices = lines->indices;
  if (numCoords < 2 || count < 3 || !indices)
    return;
  for (int32_t i = 0; i < count; ++i) {
    // Any index other than -1 or 0..numCoords-1 stops the node before any output is written, so
    // the element is left as it was.
    if (indices[i] < -1 || indices[i] >= numCoords) {
      printf("SoLineTextureCoordinateGenerator: line index %d out of range (%d coordinates)\n",
             indices[i], numCoords);
      return;
    }
  }

  // Per polyline: S is the length from its first vertex, T the length
  // travelled, so T / S = (S - lengthToEnd) / S.
  const std::vector<float> toEnd = lengthsToEnd(state, coords, indices, count);
  // The field is sized for the worst case of no separators and is shrunk once the vertex count is
  // known.
  parameters.setNum(count);
  float *out = parameters.startEditing();
  // With the example above, length is 7 and the vertices get (7-7)/7 = 0, (7-4)/7 = 3/7 and
  // (7-0)/7 = 1.
  float length = toEnd[0];
  float value = 0.0f;
  int32_t j = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (indices[i] != -1) {
      // A polyline of zero pixel length repeats the last value written, which is 0 if nothing was
      // written before.
      if (length > 0.0f)
        value = (length - toEnd[i]) / length;
      out[j++] = value;
    } else if (i + 1 < count) {
      // At a separator, the next position's remaining length is the next polyline's total length.
      length = toEnd[i + 1];
    }
  }
  parameters.finishEditing();
  parameters.setNum(j);
  // The element points into this node's field storage, so the values hold until the next doAction
  // on this node rewrites them.
  SoLineTextureCoordinateElement::set(state, this, j, parameters.getValues(0));
}

void SoLineTextureCoordinateGenerator::GLRender(SoGLRenderAction *action)
{
  // The qualified call binds to this class's doAction even if a subclass overrides it.
  SoLineTextureCoordinateGenerator::doAction(action);
}

void SoLineTextureCoordinateGenerator::callback(SoCallbackAction *action)
{
  SoLineTextureCoordinateGenerator::doAction(action);
}
