#ifndef LUMIVAR_HQ_SCALARPROGRAMHQ_H
#define LUMIVAR_HQ_SCALARPROGRAMHQ_H

#include <array>
#include <string>
#include <vector>

// The scalar expression language of the HQ thickness and density nodes:
// numbers, the six per-vertex variables CURVATURE DEPTH LIGHT RIM ISO TAPER
// (any case), + - * / ^, < (smaller of two), > (larger of two), unary minus,
// ABS and brackets. Needs no scene graph: tests drive it with plain values.
class ScalarProgramHQ {
public:
  // Token and opcode codes; 0, 1, 18 and 19 never enter a program.
  enum Code : unsigned char {
    INVALID = 0,
    BLANK = 1,
    NUMBER = 2,
    VAR_CURVATURE = 3,
    VAR_DEPTH = 4,
    VAR_LIGHT = 5,
    VAR_RIM = 6,
    VAR_ISO = 7,
    VAR_TAPER = 8,
    ADD = 9,
    SUB = 10,
    MUL = 11,
    DIV = 12,
    NEG = 13,
    POW = 14,
    SMALLER = 15,
    LARGER = 16,
    ABS = 17,
    OPEN = 18,
    CLOSE = 19
  };

  // Indices into the variable vector, and their use bits (1 << index).
  enum Variable { CURVATURE = 0, DEPTH = 1, LIGHT = 2, RIM = 3, ISO = 4, TAPER = 5 };
  static const int NUM_VARIABLES = 6;
  typedef std::array<float, NUM_VARIABLES> Variables;

  // Compiles `text` into a postfix program and prints its listing. Returns
  // true on success or when `text` equals the stored source (then nothing
  // is printed or changed); false after an error, whose messages go to
  // standard output. After an error the program is empty (evaluates to 0)
  // but the text is kept as the source.
  bool compile(const std::string &text);

  // Runs the program over the variables. An empty program, one that leaves
  // other than one value, or a non-finite result gives 0.
  float evaluate(const Variables &variables) const;

  // Prints "LineSthScalarEngineHQ::Parser: " and the program in postfix.
  void print() const;

  const std::string &source() const { return source_; }
  const std::vector<unsigned char> &program() const { return program_; }
  const std::vector<float> &constants() const { return constants_; }
  int useBits() const { return useBits_; }
  bool uses(Variable variable) const { return (useBits_ >> variable) & 1; }

private:
  void clearProgram();
  bool stackDepthIsSound();

  std::string source_;
  std::vector<unsigned char> program_;
  std::vector<float> constants_;
  int useBits_ = 0;
  // Evaluation scratch, sized when compiling.
  mutable std::vector<float> stack_;
};

#endif // LUMIVAR_HQ_SCALARPROGRAMHQ_H
