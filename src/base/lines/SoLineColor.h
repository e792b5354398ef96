#ifndef LUMIVAR_LINES_SOLINECOLOR_H
#define LUMIVAR_LINES_SOLINECOLOR_H

#include <Inventor/SbLinear.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFColor.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

#include <vector>

class SoState;
class SoStroke;

// Writes the colour attribute of the current stroke in place: one colour
// for every vertex, or a colour per object id or per edge kind taken from
// the colour table (id modulo the table size).
class SoLineColor : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoLineColor);

public:
  static void initClass(void);
  SoLineColor(void);

  enum eColorChooser_ {
    COLOR_EVERYTHING_EQUALLY = 0,
    COLOR_OBJECTS_DIFFERENTLY = 1,
    COLOR_EDGES_DIFFERENTLY = 2
  };

  SoSFBool mSetColor;
  SoSFColor mColor;
  SoSFEnum mColorChooser;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  // The colour tables: the six colours this library colours ids with, and
  // the eleven colours of the older demo builds. Kept as data so that a
  // build can choose the other table.
  static const std::vector<SbVec3f> &sixColorTable(void);
  static const std::vector<SbVec3f> &elevenColorTable(void);
  // Fills colorTable with this build's table.
  void initColorTable(void);

  // Colours by id; indexed by id modulo its size.
  std::vector<SbVec3f> colorTable;

  // Each vertex gets mColor, each separator (-1, -1, -1).
  void colorEqually(SoStroke *stroke, SoState *state);
  // Each vertex gets the table colour of its object id / edge kind; ids
  // below -1 (lines without an object) get mColor. A stroke without the id
  // attribute keeps its colours.
  void colorByObjectID(SoStroke *stroke, SoState *state);
  void colorByEdgeID(SoStroke *stroke, SoState *state);

protected:
  virtual ~SoLineColor();

private:
  void colorByID(SoStroke *stroke, SoState *state, const int32_t *ids, int32_t numIds);
};

#endif // LUMIVAR_LINES_SOLINECOLOR_H
