#ifndef LUMIVAR_LINES_SOLINEPERTURBATOR_H
#define LUMIVAR_LINES_SOLINEPERTURBATOR_H

#include <Lumivar/stroke/SoLineModifier.h>

#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>

#include <vector>

// Displaces the points of the current line set (SoCoordinateElement with
// SoLineCoordinateIndexElement) by random offsets (in pixel space when
// modifyMethod is PIXEL_BASED, else in object space) or by a sine or
// cosine wave across each strip, and publishes the displaced copy of all
// coordinates. Random numbers come from std::rand (seed with std::srand).
class SoLinePerturbator : public SoLineModifier {
  typedef SoLineModifier inherited;
  SO_NODE_HEADER(SoLinePerturbator);

public:
  static void initClass(void);
  SoLinePerturbator(void);

  enum PerturbateMethod {
    SINUS = 0,
    COSINUS = 1,
    RANDOM = 2
  };

  SoSFBool fixedEndPoints;  // RANDOM: keep the first and last coordinate
  SoSFFloat numCycles;      // wave: pixel-space length of one period
  SoSFFloat amplitude;
  SoSFEnum perturbateMethod;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  // The point moved by a random pixel-space offset in [-amplitude,
  // amplitude) per axis, at the same normalized depth.
  SbVec3f randomScreenOffset(SoState *state, const SbVec3f &point);
  // The point moved by a random object-space offset in [-amplitude,
  // amplitude) per axis.
  SbVec3f randomObjectOffset(const SbVec3f &point);
  // Input coordinate `coordIndex` moved by sin(2 pi t) x amplitude
  // pixel-space units across the screen direction of the object y axis (or
  // of normal `normalIndex` of SoNormalElement when it is >= 0).
  SbVec3f sineNormalOffset(SoState *state, float t, int32_t coordIndex, int32_t normalIndex);

protected:
  virtual ~SoLinePerturbator();

private:
  SbVec3f waveOffset(SoState *state, float displacement, int32_t coordIndex,
                     int32_t normalIndex);
  void displaceStrips(SoState *state, const int32_t *indices, int32_t count);
  // Puts back the input position of every displaced point that is not
  // finite, with one console line.
  void keepFinite(void);

  std::vector<SbVec3f> input_;  // the coordinates as they came in
  SoMFVec3f perturbed_;         // published; lives as long as the node
};

#endif // LUMIVAR_LINES_SOLINEPERTURBATOR_H
