#ifndef LUMIVAR_HQ_LINECLIPHQ_H
#define LUMIVAR_HQ_LINECLIPHQ_H

#include <Lumivar/hq/LineVertexListHQ.h>

#include <Inventor/SbBox2f.h>

#include <functional>
#include <vector>

// The parts of an HQ line set inside a box of the screen (true pixels from
// the window centre, y up). A polyline that leaves the box ends where it
// crosses the border and starts again where it comes back; segments and
// single points wholly outside are left out. Inserted ends take the
// thickness and density interpolated along the segment and the position
// that `between` gives. Points on the border count as inside.
class LineClipHQ {
public:
  // The position of the point a fraction s (0 .. 1) of the way from a to b
  // on screen.
  typedef std::function<SbVec3f(const LinePointHQ &a, const LinePointHQ &b, float s)> Between;

  // Where along a cut segment the inserted end takes its values: at the
  // fraction of the screen segment (as an outline's widths run) or at the
  // fraction of the way between the two positions (as GL interpolates
  // colours under perspective).
  enum Along { ALONG_SCREEN, ALONG_POSITION };

  // points: a gathered line set (-1 entries end polylines); values: its
  // per-vertex lists. False, with nothing kept, when every point lies in
  // the box: the line set stays as it is.
  bool clip(const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
            const SbBox2f &box, const Between &between, Along along = ALONG_SCREEN);

  // clip() to the window of width x height pixels grown by margin(params),
  // for points whose positions transform (object -> clip space) projects to
  // their screen points: cut ends lie on the object-space segment under the
  // cut.
  bool clipToWindow(const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
                    const SbMatrix &transform, int width, int height,
                    const OutlineParamsHQ &params, Along along = ALONG_SCREEN);
  // clipToWindow(), and cut at the camera's near and far planes too, where
  // GL cuts what the screen draws (clip-space depth -1 .. 1): for the
  // written page, which no GL clips.
  bool clipToView(const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
                  const SbMatrix &transform, int width, int height,
                  const OutlineParamsHQ &params);

  // The kept pieces, each ending with a -1 entry, and lists matching them
  // (absent where the input had none).
  const std::vector<LinePointHQ> &points() const { return pieces_.points(); }
  const LineValuesHQ &values() const { return pieces_.values(); }

  // How far outside the page a polyline may be cut without changing what
  // the page shows: the widest disk, the distance over which close
  // vertices merge, and two pixels of anti-aliasing.
  static float margin(const OutlineParamsHQ &params);
  // The window of width x height pixels around the centre, grown by margin.
  static SbBox2f windowBox(int width, int height, float margin);
  // Whether the screen segment a..b meets the box.
  static bool meets(const SbBox2f &box, const SbVec2f &a, const SbVec2f &b);
  // The point on the object-space segment a..b that transform (object ->
  // clip space) projects the fraction s of the way along their screen
  // segment; both points lie in front of the eye.
  static SbVec3f pointAtScreenFraction(const SbMatrix &transform, const SbVec3f &a,
                                       const SbVec3f &b, float s);

private:
  // clip() with, when depth is given, the depth of each point (-1 at the
  // near plane, 1 at the far plane; along a screen segment it runs
  // linearly, as the screen position does).
  bool clipPoints(const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
                  const SbBox2f &box, const std::vector<double> *depth, const Between &between,
                  Along along);

  LinePiecesHQ pieces_;
};

#endif // LUMIVAR_HQ_LINECLIPHQ_H
