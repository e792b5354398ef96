/*
 * Displaces the coordinates of the current line set on every traversal and publishes the result as
 * the new coordinate element. doAction copies the incoming coordinates into input_, seeds
 * perturbed_ with them, and then either gives coordinates a random offset or lets displaceStrips
 * move each strip's interior vertices by a sine or cosine of the pixel length walked so far.
 * keepFinite then puts back any non-finite result before the values are set into
 * SoCoordinateElement. Every computation reads input_ and writes perturbed_, and each write sits
 * between a startEditing and a finishEditing.
 */
#include <Lumivar/lines/SoLinePerturbator.h>

#include <Lumivar/lines/PixelDirection.h>
#include <Lumivar/stroke/PolylineWalk.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoNormalElement.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

SO_NODE_SOURCE(SoLinePerturbator);

namespace {

// Uniform in [-1, 1) in steps of 1/16000.
float randomUnit(void)
{
  // For example, rand() % 32000 == 16000 gives 16000 x 0.0000625 - 1 = 0, and the largest value,
  // 31999, gives 0.9999375.
  return float(std::rand() % 32000) * 0.0000625f - 1.0f;
}

const float kTwoPi = 6.28318f;

} // namespace

void SoLinePerturbator::initClass(void)
{
  // Registered under Node: the field data holds only the own fields.
  SO_NODE_INIT_CLASS(SoLinePerturbator, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoGLRenderAction, SoNormalElement);
}

SoLinePerturbator::SoLinePerturbator(void)
{
  SO_NODE_CONSTRUCTOR(SoLinePerturbator);
  SO_NODE_ADD_FIELD(fixedEndPoints, (TRUE));
  SO_NODE_ADD_FIELD(numCycles, (1.0f));
  SO_NODE_ADD_FIELD(amplitude, (1.0f));
  SO_NODE_ADD_FIELD(perturbateMethod, (RANDOM));
  SO_NODE_DEFINE_ENUM_VALUE(PerturbateMethod, SINUS);
  SO_NODE_DEFINE_ENUM_VALUE(PerturbateMethod, COSINUS);
  SO_NODE_DEFINE_ENUM_VALUE(PerturbateMethod, RANDOM);
  SO_NODE_SET_SF_ENUM_TYPE(perturbateMethod, PerturbateMethod);
  // perturbed_ is rewritten on every traversal, so its edits send no notification.
  perturbed_.enableNotify(FALSE);
}

SoLinePerturbator::~SoLinePerturbator()
{
}

void SoLinePerturbator::GLRender(SoGLRenderAction *action)
{
  // New random offsets every frame, from a line set a cache does not see.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoLinePerturbator::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoLinePerturbator::doAction(SoAction *action)
{
  SoState *state = action->getState();
  const SoLineCoordinateIndexElement *lines = SoLineCoordinateIndexElement::getInstance(state);
  // The coordinate element must be enabled before it can be read; without indices there are no
  // strips to follow.
  if (!lines || !lines->indices || !state->isElementEnabled(SoCoordinateElement::getClassStackIndex()))
    return;
  const SoCoordinateElement *coordinates = SoCoordinateElement::getInstance(state);
  const int32_t n = coordinates->getNum();
  const int32_t m = lines->numIndices;
  if (n < 2 || m < 3)
    return;

  // Displace a copy: coordinates that no strip moves keep their values,
  // and reading stays on the undisplaced input even when that input is
  // this node's own output from an earlier visit.
  input_.resize(n);
  for (int32_t i = 0; i < n; ++i)
    input_[i] = coordinates->get3(i);
  // setValues grows the field but never shrinks it, so setNum(n) drops entries left over from an
  // earlier, larger coordinate set.
  perturbed_.setValues(0, n, input_.data());
  perturbed_.setNum(n);
  SbVec3f *out = perturbed_.startEditing();

  const int method = perturbateMethod.getValue();
  if (method == RANDOM) {
    const bool fixed = fixedEndPoints.getValue();
    const bool screen = modifyMethod.getValue() == PIXEL_BASED;
    // fixedEndPoints spares coordinates 0 and n - 1 of the whole array, not the ends of each
    // strip. With n = 5, only coordinates 1 to 3 move.
    for (int32_t i = fixed ? 1 : 0; i < (fixed ? n - 1 : n); ++i)
      out[i] = screen ? randomScreenOffset(state, input_[i]) : randomObjectOffset(input_[i]);
  }
  // The editing is closed before displaceStrips, because that method opens its own.
  perturbed_.finishEditing();
  if (method == SINUS || method == COSINUS)
    displaceStrips(state, lines->indices, m);
  keepFinite();
  // The published pointer stays valid because perturbed_ lives as long as the node.
  SoCoordinateElement::set3(state, this, n, perturbed_.getValues(0));
}

void SoLinePerturbator::keepFinite(void)
{
  // A huge amplitude overflows the back projection (or the sum): such a
  // point keeps its input position, so no NaN or infinity reaches the
  // drawing or a file.
  SbVec3f *out = perturbed_.startEditing();
  auto finite = [](const SbVec3f &p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
  };
  int32_t kept = 0;
  for (int32_t i = 0; i < perturbed_.getNum(); ++i) {
    if (finite(out[i]) || !finite(input_[size_t(i)]))
      continue;  // fine, or already so on input
    out[i] = input_[size_t(i)];
    ++kept;
  }
  perturbed_.finishEditing();
  // Only one line is printed per traversal, whatever the count.
  if (kept > 0)
    std::cout << "SoLinePerturbator: " << kept
              << " displaced point(s) not finite (amplitude " << amplitude.getValue()
              << "), left in place" << std::endl;
}

// The phase of a vertex is its pixel length along the strip divided by numCycles. With numCycles
// 20, a vertex 5 pixels in has phase 0.25, so SINUS moves it by the full amplitude and COSINUS
// moves it by 0.
void SoLinePerturbator::displaceStrips(SoState *state, const int32_t *indices, int32_t count)
{
  const float cycle = numCycles.getValue();
  // A period of length 0 has no wave.
  if (cycle == 0.0f || !std::isfinite(cycle))
    return;
  const int32_t n = int32_t(input_.size());
  const bool cosine = perturbateMethod.getValue() == COSINUS;
  SbVec3f *out = perturbed_.startEditing();
  bool badIndex = false;
  walkPolylines(indices, count, [&](int32_t s, int32_t t) {
    for (int32_t q = s; q < t; ++q)
      if (indices[q] < 0 || indices[q] >= n) {
        badIndex = true;
        // A strip with any out-of-range index is skipped as a whole, while the other strips are
        // still displaced.
        return;
      }
    if (t - s < 1)
      return;
    // The strip's ends stay where they are.
    out[indices[s]] = input_[indices[s]];
    // An index that is an interior vertex of one strip and an end of a later strip ends up at its
    // input position.
    out[indices[t - 1]] = input_[indices[t - 1]];
    float length = 0.0f;
    // Only the interior positions s + 1 to t - 2 move, and the length is summed over the
    // undisplaced input points.
    for (int32_t q = s + 1; q + 1 < t; ++q) {
      const int32_t g = indices[q];
      length += pixelDistance(state, input_[indices[q - 1]], input_[g]);
      const float t = length / cycle;
      // Both waves pass normalIndex -1, so the axis is always the object y axis.
      out[g] = cosine ? waveOffset(state, std::cos(t * kTwoPi) * amplitude.getValue(), g, -1)
                      : sineNormalOffset(state, t, g, -1);
    }
  });
  perturbed_.finishEditing();
  if (badIndex)
    std::cout << "SoLinePerturbator: a line index outside the coordinates; strip left in place"
              << std::endl;
}

SbVec3f SoLinePerturbator::randomScreenOffset(SoState *state, const SbVec3f &point)
{
  const float dx = randomUnit() * amplitude.getValue();
  const float dy = randomUnit() * amplitude.getValue();
  // dx and dy are pixel-space offsets, each in [-amplitude, amplitude).
  return backProjectPixelOffset(state, dx, dy, point);
}

SbVec3f SoLinePerturbator::randomObjectOffset(const SbVec3f &point)
{
  const float x = randomUnit();
  const float y = randomUnit();
  const float z = randomUnit();
  return point + SbVec3f(x, y, z) * amplitude.getValue();
}

SbVec3f SoLinePerturbator::sineNormalOffset(SoState *state, float t, int32_t coordIndex,
                                            int32_t normalIndex)
{
  return waveOffset(state, std::sin(t * kTwoPi) * amplitude.getValue(), coordIndex, normalIndex);
}

SbVec3f SoLinePerturbator::waveOffset(SoState *state, float displacement, int32_t coordIndex,
                                      int32_t normalIndex)
{
  if (coordIndex < 0 || coordIndex >= int32_t(input_.size()))
    return SbVec3f(0.0f, 0.0f, 0.0f);
  const SbVec3f point = input_[coordIndex];
  SbVec3f axis(0.0f, 1.0f, 0.0f);
  // The normal is used only when its index is non-negative, the element is enabled, and the index
  // lies within its values; otherwise the y axis stays.
  if (normalIndex >= 0 && state->isElementEnabled(SoNormalElement::getClassStackIndex())) {
    const SoNormalElement *normals = SoNormalElement::getInstance(state);
    if (normalIndex < normals->getNum())
      axis = normals->get(normalIndex);
  }
  // Across the screen direction of the axis; none when the view is along it.
  const SbVec2f across = unitOrZero(pixelPerpendicular(state, point, point + axis)) * displacement;
  // For example, displacement 3 with a screen perpendicular of (0, 1) gives a pixel offset of (0,
  // 3), which is mapped back to object space at the point.
  return backProjectPixelOffset(state, across[0], across[1], point);
}
