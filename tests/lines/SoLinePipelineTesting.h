#ifndef LUMIVAR_TESTS_SOLINEPIPELINETESTING_H
#define LUMIVAR_TESTS_SOLINEPIPELINETESTING_H

// Helpers for the tests of the stroke pipeline nodes (concatenation,
// parameterization, orientation, thickening, purification, subdivision,
// perturbation): a scene camera -> SetStroke -> nodes -> Probe, and
// readers of a stroke's lists and attributes.

#include "support/Traversal.h"

#include <Lumivar/stroke/SoGStroke.h>

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <initializer_list>
#include <vector>

namespace pipeline {

using Ints = std::vector<int32_t>;
using Floats = std::vector<float>;

// A square window of kPixels window pixels. With lvtest::Scene's
// orthographic camera (height 2) one object unit is kPixels pixel-space
// units, i.e. kPixels / 2 window pixels.
constexpr short kPixels = 100;

inline SbViewportRegion square(short size = kPixels)
{
  return SbViewportRegion(size, size);
}

// A scene with the camera, a SetStroke with the stroke (and, when given, a
// line set), the nodes in order and a probe at the end.
class Pipeline {
public:
  Pipeline(SoStroke *stroke, const std::vector<SoNode *> &nodes,
           lvtest::CameraKind kind = lvtest::CameraKind::Orthographic)
      : scene(kind)
  {
    set = scene.add(new lvtest::SetStroke);
    if (stroke)
      set->setStroke(stroke);
    for (SoNode *node : nodes)
      scene.add(node);
    probe = scene.add(new lvtest::Probe);
  }
  // Applies a callback action over a square window.
  void apply(short size = kPixels) { scene.apply(square(size)); }

  lvtest::Scene scene;
  lvtest::SetStroke *set;
  lvtest::Probe *probe;
};

// A texture node whose image is width x height texels (one component).
inline SoTexture2 *texture(short width, short height)
{
  SoTexture2 *node = new SoTexture2;
  std::vector<unsigned char> texels(size_t(width) * size_t(height), 200);
  node->image.setValue(SbVec2s(width, height), 1, texels.data());
  return node;
}

inline Ints readList(const SoStroke &stroke)
{
  return lvtest::toVector(stroke.readList());
}

// The stroke's attribute of class A, or null.
template <class A>
A *find(SoStroke &stroke)
{
  A *attribute = nullptr;
  stroke.getAttribute(attribute, nullptr, false);
  return attribute;
}

// The values of the stroke's attribute of class A (empty without one).
template <class A>
auto values(SoStroke &stroke)
{
  A *attribute = find<A>(stroke);
  using Value = std::decay_t<decltype(attribute->values[0])>;
  return attribute ? lvtest::toVector(attribute->values) : std::vector<Value>();
}

// Points along the x axis of object space, x given in pixel-space units of
// a square window of `size` pixels.
inline std::vector<SbVec3f> pixelsOnX(std::initializer_list<float> xs, short size = kPixels)
{
  std::vector<SbVec3f> points;
  for (float x : xs)
    points.emplace_back(x / size, 0.0f, 0.0f);
  return points;
}

// Object points for pixel-space (x, y) of a square window of `size`.
inline std::vector<SbVec3f> pixelPoints(std::initializer_list<SbVec2f> xys, short size = kPixels)
{
  std::vector<SbVec3f> points;
  for (const SbVec2f &xy : xys)
    points.emplace_back(xy[0] / size, xy[1] / size, 0.0f);
  return points;
}

// No polyline of the list is empty (no -1 first or after another -1).
inline bool hasNoEmptyPolyline(const Ints &list)
{
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == -1 && (i == 0 || list[i - 1] == -1))
      return false;
  return true;
}

} // namespace pipeline

#endif // LUMIVAR_TESTS_SOLINEPIPELINETESTING_H
