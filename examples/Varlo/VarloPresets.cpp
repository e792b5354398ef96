// The scene presets of the four other demo programs, as data: the filters
// appended to the textured pipeline (after the line output) and to the
// coloured pipeline (after its hidden-line remover), and which textures the
// four style-texture slots change.

#include "VarloApplication.h"

#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/lines/SoLineColor.h>
#include <Lumivar/lines/SoLineShape.h>
#include <Lumivar/lines/SoLineStyleFilter.h>
#include <Lumivar/lines/SoLineSubdivider.h>
#include <Lumivar/lines/SoLineThickener.h>
#include <Lumivar/stroke/SoGStroke.h>

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <iterator>
#include <vector>

namespace {

const int kNoTest = -1;
// Every edge kind but the mesh lines of a line visualization ("Wireframe",
// kind 0), which have filters of their own: the edge test keeps equal kinds
// only, so the row becomes one filter per kind, the three sharing a texture.
const int kFeatureEdges = 4;
const int kFeatureKinds[3] = {1, 2, 3}; // silhouette, border, sharp
// Amplitude that stands for the window's thin mesh-line thickener.
const float kMeshLines = -2.0f;

// A filter: the tests it runs (kNoTest for none), and what it holds.
struct FilterStyle {
  int visible;      // 1 visible, 0 hidden
  int dash;         // dash number
  int edge;         // edge kind: 0 mesh line, 1 silhouette, 2 border, 3 sharp; kFeatureEdges
  const char *texture; // textured: the line texture
  float amplitude;  // textured: own thickener's amplitude, kNoTest for the shared one,
                    // kMeshLines for the mesh lines' one
  float rgb[3];     // coloured: the line colour
  float width;      // coloured: the line width
  bool byObject;    // coloured: colour by object id instead of rgb
};

struct PipelineStyle {
  int subdividerDashes; // 0: no subdivider in front of the filters
  std::vector<FilterStyle> filters;
};

struct PresetStyle {
  PipelineStyle textured;
  PipelineStyle coloured;
  int styleTextures[4]; // the textured row whose texture slot i changes
};

FilterStyle textured(int visible, int dash, int edge, const char *texture, float amplitude = kNoTest)
{
  return {visible, dash, edge, texture, amplitude, {0, 0, 0}, 0, false};
}

FilterStyle coloured(int visible, int dash, int edge, float r, float g, float b, float width)
{
  return {visible, dash, edge, nullptr, kNoTest, {r, g, b}, width, false};
}

// The mesh lines are styled as the lines of the other filters, thin.
const PipelineStyle kHiddenPenVisibleChalk = {
    2,
    {textured(0, 0, kFeatureEdges, "textures/pen.rgb"),
     textured(1, kNoTest, kFeatureEdges, "textures/chalk.rgb"),
     textured(0, 0, 0, "textures/pen.rgb", kMeshLines),
     textured(1, kNoTest, 0, "textures/chalk.rgb", kMeshLines)}};

const PipelineStyle kDashedHiddenBlackVisible = {
    3,
    {coloured(0, 0, kNoTest, 0.3f, 0.3f, 0.0f, 0.5f), coloured(0, 1, kNoTest, 0.8f, 0.8f, 0.3f, 0.5f),
     coloured(1, kNoTest, kNoTest, 0.0f, 0.0f, 0.0f, 4.0f)}};

const PresetStyle &presetOf(VarloBuild build)
{
  static const PresetStyle edgeKinds = {
      {0,
       {textured(1, kNoTest, 3, "textures/pen_squiggle.rgb", 0.2f),
        textured(1, kNoTest, 2, "textures/pen.rgb", 0.3f),
        textured(1, kNoTest, 1, "textures/vangogh.rgb", 0.5f),
        textured(1, kNoTest, 0, "textures/pen.rgb", kMeshLines)}},
      {3,
       {coloured(1, kNoTest, 3, 0.0f, 0.0f, 0.5f, 1.0f), coloured(1, kNoTest, 2, 0.0f, 0.0f, 1.0f, 2.0f),
        coloured(1, kNoTest, 1, 1.0f, 0.0f, 0.0f, 4.0f)}},
      {0, 1, 2, kNoTest}};
  static const PresetStyle dashedHidden = {kHiddenPenVisibleChalk, kDashedHiddenBlackVisible,
                                          {0, 1, kNoTest, kNoTest}};
  static const PresetStyle objectColours = {
      kHiddenPenVisibleChalk,
      {0, {{1, kNoTest, kNoTest, nullptr, kNoTest, {0, 0, 0}, 3.0f, true}}},
      {0, 1, kNoTest, kNoTest}};
  static const PresetStyle chalkHidden = {
      {0,
       {textured(0, kNoTest, kFeatureEdges, "textures/chalk.rgb"),
        textured(1, kNoTest, kFeatureEdges, "textures/pen.rgb"),
        textured(0, kNoTest, 0, "textures/chalk.rgb", kMeshLines),
        textured(1, kNoTest, 0, "textures/pen.rgb", kMeshLines)}},
      kDashedHiddenBlackVisible,
      {0, 1, kNoTest, kNoTest}};
  switch (build) {
  case VarloBuild::EdgeKinds:
    return edgeKinds;
  case VarloBuild::DashedHidden:
    return dashedHidden;
  case VarloBuild::ObjectColours:
    return objectColours;
  default:
    return chalkHidden;
  }
}

SoLineStyleFilter *newFilter(const FilterStyle &style, int edge)
{
  auto *filter = new SoLineStyleFilter;
  if (style.visible != kNoTest) {
    filter->mVisibilityStroke = TRUE;
    filter->mVisibilityStrOp = SoGStroke::EQUAL;
    filter->mVisibilityVal = style.visible == 1;
  }
  if (style.dash != kNoTest) {
    filter->mDashedStroke = TRUE;
    filter->mDashedStrOp = SoGStroke::EQUAL;
    filter->mDashedVal = style.dash;
  }
  if (edge != kNoTest) {
    filter->mEdgeIDStroke = TRUE;
    filter->mEdgeIDStrOp = SoGStroke::EQUAL;
    filter->mEdgeIDVal = edge;
  }
  return filter;
}

SoLineSubdivider *newSubdivider(int dashes)
{
  auto *subdivider = new SoLineSubdivider;
  subdivider->subdivideLength = 10.0f;
  subdivider->numDashes = dashes;
  return subdivider;
}

} // namespace

void VarloApplication::createVariantPreset(SoSeparator *texturedPipeline,
                                           SoSeparator *colouredPipeline)
{
  const PresetStyle &preset = presetOf(build);

  if (preset.textured.subdividerDashes > 0)
    texturedPipeline->addChild(newSubdivider(preset.textured.subdividerDashes));
  std::vector<SoTexture2 *> textures;
  for (const FilterStyle &style : preset.textured.filters) {
    auto *texture = new SoTexture2;
    texture->filename = style.texture;
    texture->model = SoTexture2::MODULATE;
    textures.push_back(texture);
    SoLineThickener *thickener = lineThickener;
    if (style.amplitude == kMeshLines) {
      thickener = meshLineThickener;
    } else if (style.amplitude != kNoTest) {
      thickener = new SoLineThickener;
      thickener->amplitude = style.amplitude;
      thickener->thickenMethod = SoLineThickener::CONSTANT_TEXTURE_HEIGHT;
    }
    std::vector<int> edges = {style.edge};
    if (style.edge == kFeatureEdges)
      edges.assign(std::begin(kFeatureKinds), std::end(kFeatureKinds));
    for (int edge : edges) {
      SoLineStyleFilter *filter = newFilter(style, edge);
      filter->addChild(texture);
      filter->addChild(thickener);
      filter->addChild(lineShape);
      texturedPipeline->addChild(style.visible == 0 ? hiddenLineStyle(filter) : filter);
      texturedFilters.push_back(filter);
    }
  }
  for (int slot = 0; slot < 4; ++slot) {
    const int target = preset.styleTextures[slot];
    styleTextures[slot] = target == kNoTest ? nullptr : textures[std::size_t(target)];
  }

  if (preset.coloured.subdividerDashes > 0)
    colouredPipeline->addChild(newSubdivider(preset.coloured.subdividerDashes));
  for (const FilterStyle &style : preset.coloured.filters) {
    SoLineStyleFilter *filter = newFilter(style, style.edge);
    auto *colour = new SoLineColor;
    if (style.byObject) {
      colour->mColorChooser = SoLineColor::COLOR_OBJECTS_DIFFERENTLY;
    } else {
      colour->mSetColor = TRUE;
      colour->mColor.setValue(style.rgb);
    }
    auto *display = new SoDisplayStrokes;
    display->mLineWidth = style.width;
    filter->addChild(colour);
    filter->addChild(display);
    colouredPipeline->addChild(style.visible == 0 ? hiddenLineStyle(filter) : filter);
    colouredFilters.push_back(filter);
  }
}
