#ifndef LUMIVAR_EFFECTS_SOIMAGEMODIFIER_H
#define LUMIVAR_EFFECTS_SOIMAGEMODIFIER_H

#include <Lumivar/effects/ImageKernels.h>

#include <Inventor/fields/SoSFImage.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

#include <vector>

class SoFieldSensor;
class SoSensor;

// Base of the image filters: turns the `input` image into the `output`
// image during GL render. A change of `input` (or of an image field a
// subclass watches) marks the node changed, so that the filter runs again
// at the next render. Images are RGB with 8-bit samples.
class SoImageModifier : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoImageModifier);

public:
  static void initClass(void);
  SoImageModifier(void);

  SoSFImage input;
  SoSFImage output;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoImageModifier();

  // Runs immediately whenever a watched image field changes.
  static void inputChangedCB(void *data, SoSensor *sensor);
  // Watches `field` with inputChangedCB; the sensor lives as long as the node.
  void watchField(SoField *field);
  // Deletes every sensor. A subclass destructor calls it, as its own fields
  // die before this class's destructor runs.
  void stopWatching(void);

  // The borrowed pixels of an image field.
  static lmv::ImageView viewOf(const SoSFImage &image);
  // Sets `output` to the input's size and RGB bytes from `bytes`.
  void setOutput(const std::vector<uint8_t> &bytes);
  // The line printed when a kernel refuses its images, with the reason.
  void reportUnusableImages(const char *reason) const;

  int changed;

private:
  std::vector<SoFieldSensor *> sensors;
};

#endif // LUMIVAR_EFFECTS_SOIMAGEMODIFIER_H
