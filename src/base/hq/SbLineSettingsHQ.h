#ifndef LUMIVAR_HQ_SBLINESETTINGSHQ_H
#define LUMIVAR_HQ_SBLINESETTINGSHQ_H

#include <vector>

// Drawing settings of the HQ line display and outputs, with the table that
// turns a line density (coverage of the band by round dots) into a dot
// spacing. Distances are in dot radii, widths in true pixels.
class SbLineSettingsHQ {
public:
  // Builds the table for n intervals with the range 0 to 100.
  explicit SbLineSettingsHQ(int n = 40);
  ~SbLineSettingsHQ();

  // The share of a band two radii wide covered by dots of radius 1 whose
  // centres lie `spacing` apart: 1 at 0, pi/4 at 2, pi/(2 x) beyond.
  static float coverage(float spacing);

  // Fills the table: table[k] is the spacing whose coverage is
  // pi/4 + k (1 - pi/4) / n, from 2 at k = 0 to 0 at k = n; then setRange.
  void buildTable(int n, float a, float b);
  // Dot spacings beyond this many radii draw nothing more; the bound keeps
  // every distance the dot walk derives from them finite.
  static constexpr float kMaxDistance = 10000.0f;

  // minDistance, maxDistance := the smaller and larger of a and b, and the
  // coverage bounds that belong to them. Each of a and b is first clamped
  // to 0 .. kMaxDistance (NaN counts as 0): a negative spacing would start
  // the dot walk far before its segment. Returns whether a value was
  // clamped.
  bool setRange(float a, float b);
  // Pen widths beyond this many pixels cover the view with every dot and
  // cost a screen-sized fan each; the bound keeps one render short.
  static constexpr float kMaxWidth = 256.0f;
  // The width clamped to 0 .. kMaxWidth (NaN counts as 0, drawing nothing);
  // widths in range are returned unchanged.
  static float clampWidth(float width);

  // The dot spacing for a density: maxDistance at or below lowBound (and
  // for NaN), minDistance at or above highBound, else from the table.
  float lookup(float density) const;

  int n = 0;
  std::vector<float> table;
  float minDistance = 0.0f;
  float maxDistance = 0.0f;
  float lowBound = 0.0f;
  float highBound = 0.0f;
  float lineWidth = 20.0f;
  float tolerance = 2.0f;
  float maxWidth = 30.0f;
  bool rebalance = true;
};

#endif // LUMIVAR_HQ_SBLINESETTINGSHQ_H
