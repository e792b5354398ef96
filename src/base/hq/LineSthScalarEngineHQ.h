#ifndef LUMIVAR_HQ_LINESTHSCALARENGINEHQ_H
#define LUMIVAR_HQ_LINESTHSCALARENGINEHQ_H

#include <Lumivar/hq/LineScalarsHQ.h>
#include <Lumivar/hq/ScalarProgramHQ.h>

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFString.h>

#include <vector>

class SoNode;
class SoState;

// The scalar engine mixed into SoLineThickenerHQ and SoLineDensifierHQ: one
// value per line vertex of the current HQ line set, from a fixed method or
// an expression over curvature, depth, light, rim, iso and taper, combined
// into the per-vertex list the state carries.
class LineSthScalarEngineHQ : public LineScalarModesHQ {
public:
  // Compiles the expression unless it equals the last text (see
  // ScalarProgramHQ::compile); messages go to standard output.
  bool Parser(const char *text);
  float evaluate(const ScalarProgramHQ::Variables &variables) const;
  void print() const;

  // Reads the line set, triangles, taper, half-edge model, curvature and view
  // from the state and runs computeLineScalarsHQ. Result codes: 0 combined
  // into input in place, 1 `result` holds the values, 2 the line set or the
  // triangles do not fit, 3 an input is missing or the method is unknown.
  int computeScalars(int method, int apply, bool workInPlace, float value, float *input,
                     int inputCount, SoState *state);

  // Enables what computeScalars reads, in GL render and callback actions.
  static void enableElements(void);

protected:
  LineSthScalarEngineHQ();
  ~LineSthScalarEngineHQ();

  // The whole traversal step of the two nodes over their list element:
  // parse when the method is PARSER, compute, and publish the result (or
  // an empty list when nothing could be computed).
  template <class ListElement>
  void applyScalars(SoNode *node, SoState *state, const SoSFFloat &value, const SoSFEnum &method,
                    const SoSFEnum &apply, const SoSFBool &workInPlace,
                    const SoSFString &parserExpression);

  std::vector<float> result;
  ScalarProgramHQ expression;
};

template <class ListElement>
void LineSthScalarEngineHQ::applyScalars(SoNode *node, SoState *state, const SoSFFloat &value,
                                         const SoSFEnum &method, const SoSFEnum &apply,
                                         const SoSFBool &workInPlace,
                                         const SoSFString &parserExpression)
{
  int32_t count = 0;
  const float *values = nullptr;
  ListElement::get(state, count, values);
  if (method.getValue() == PARSER)
    Parser(parserExpression.getValue().getString());
  // In place means writing into the array of the node that set the list.
  float *input = count > 0 ? const_cast<float *>(values) : nullptr;
  const int r = computeScalars(method.getValue(), apply.getValue(), workInPlace.getValue(),
                               value.getValue(), input, count, state);
  if (r == 1)
    ListElement::set(state, node, int32_t(result.size()), result.data());
  else if (r != 0)
    ListElement::set(state, node, 0, nullptr);
}

#endif // LUMIVAR_HQ_LINESTHSCALARENGINEHQ_H
