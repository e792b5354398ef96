/*
 * Copies the node's fields into an SbLineSettingsHQ member at each traversal, clamping widths and
 * the distance range, and makes that member the current HQ line settings. Out-of-range values
 * print one console line, and the last printed value is kept per field so an unchanged bad value
 * is not printed again on every frame. GL render and callback both use doAction.
 */
#include <Lumivar/hq/SoLineSettingsHQ.h>

#include <Lumivar/hq/SoLineSettingsElementHQ.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>

#include <cmath>
#include <cstdio>

namespace {

// Equal, NaN included.
bool sameFloat(float x, float y)
{
  // Plain == is false for NaN against NaN, so without this a NaN field value would print on every
  // traversal.
  return x == y || (std::isnan(x) && std::isnan(y));
}

// The pen width to use for a field value; prints one line when the value is
// out of range and not the one reported last.
float usableWidth(const char *field, float value, float &reported)
{
  const float width = SbLineSettingsHQ::clampWidth(value);
  // Any change by clampWidth counts as out of range, NaN included; for example lineWidth -1 prints
  // once and stays silent until the value changes.
  if (!(width == value) && !sameFloat(value, reported)) {
    std::printf("SoLineSettingsHQ: %s %g is clamped to 0 .. %g pixels (%g)\n", field, value,
                double(SbLineSettingsHQ::kMaxWidth), width);
    reported = value;
  }
  return width;
}

} // namespace

SO_NODE_SOURCE(SoLineSettingsHQ);

void SoLineSettingsHQ::initClass(void)
{
  if (SoLineSettingsElementHQ::getClassTypeId() == SoType::badType())
    SoLineSettingsElementHQ::initClass();
  SO_NODE_INIT_CLASS(SoLineSettingsHQ, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoLineSettingsElementHQ);
  SO_ENABLE(SoCallbackAction, SoLineSettingsElementHQ);
}

SoLineSettingsHQ::SoLineSettingsHQ(void) : settings(40)
{
  SO_NODE_CONSTRUCTOR(SoLineSettingsHQ);
  SO_NODE_ADD_FIELD(rebalance, (TRUE));
  SO_NODE_ADD_FIELD(lineWidth, (4.0f));
  SO_NODE_ADD_FIELD(tolerance, (2.0f));
  SO_NODE_ADD_FIELD(maxWidth, (4.0f));
  SO_NODE_ADD_FIELD(minDistance, (2.0f));
  SO_NODE_ADD_FIELD(maxDistance, (100.0f));
}

SoLineSettingsHQ::~SoLineSettingsHQ()
{
}

void SoLineSettingsHQ::doAction(SoAction *action)
{
  // Fields are copied at every traversal, so an edit takes effect on the next one.
  settings.rebalance = rebalance.getValue() != FALSE;
  settings.lineWidth = usableWidth("lineWidth", lineWidth.getValue(), reportedLineWidth);
  settings.tolerance = tolerance.getValue();
  settings.maxWidth = usableWidth("maxWidth", maxWidth.getValue(), reportedMaxWidth);
  const float a = minDistance.getValue(), b = maxDistance.getValue();
  // Prints when setRange reports a clamp and the pair differs from the last printed pair.
  if (settings.setRange(a, b) && !(sameFloat(a, reportedMin) && sameFloat(b, reportedMax))) {
    std::printf("SoLineSettingsHQ: minDistance %g and maxDistance %g are clamped to 0 .. %g dot "
                "radii (%g .. %g)\n",
                a, b, double(SbLineSettingsHQ::kMaxDistance), settings.minDistance,
                settings.maxDistance);
    reportedMin = a;
    reportedMax = b;
  }
  // The element holds a pointer to this node's settings member, so readers see the values from
  // this node's latest doAction.
  SoLineSettingsElementHQ::set(action->getState(), this, &settings);
}

void SoLineSettingsHQ::GLRender(SoGLRenderAction *action)
{
  SoLineSettingsHQ::doAction(action);
}

void SoLineSettingsHQ::callback(SoCallbackAction *action)
{
  SoLineSettingsHQ::doAction(action);
}
