/*
 * Compiles an infix scalar expression into postfix byte codes and evaluates them on a value stack.
 * compile tokenizes the text, sorts operators with the shunting-yard method using the precedence
 * table, and keeps number literals in a separate constants list. It notes which variables occur in
 * useBits_, then checks both the net operand count and a simulated stack run. evaluate replays the
 * codes against the given variables and returns 0 for any malformed run or non-finite result.
 * compile skips work when the text equals the last source, and print lists the compiled program.
 */
#include <Lumivar/hq/ScalarProgramHQ.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

typedef ScalarProgramHQ P;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int arity(unsigned char code) { return code == P::NEG || code == P::ABS ? 1 : 2; }

// Higher numbers bind tighter, and OPEN's 0 stops any popping at a bracket. Since compile pops on
// equal precedence, "2 ^ 3 ^ 2" reads as (2 ^ 3) ^ 2, and "-2 ^ 2" reads as -(2 ^ 2) = -4.
int precedence(unsigned char code)
{
  switch (code) {
  case P::ADD:
  case P::SUB:
    return 1;
  case P::MUL:
  case P::DIV:
    return 2;
  case P::NEG:
    return 3;
  case P::POW:
  case P::SMALLER:
  case P::LARGER:
  case P::ABS:
    return 4;
  default: // the opening bracket
    return 0;
  }
}

struct Keyword {
  const char *text;
  unsigned char code;
};

// One keyword per first letter.
const Keyword kKeywords[] = {
    {"ABS", P::ABS},     {"CURVATURE", P::VAR_CURVATURE}, {"DEPTH", P::VAR_DEPTH},
    {"ISO", P::VAR_ISO}, {"LIGHT", P::VAR_LIGHT},         {"RIM", P::VAR_RIM},
    {"TAPER", P::VAR_TAPER}};

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The keyword starting at pos, compared case-blind and never past the end
// of the text; INVALID when none matches.
unsigned char readKeyword(const std::string &text, size_t pos, size_t &length)
{
  // Only the first keyword with a matching first letter is tried, so a failed match there means no
  // keyword.
  const char first = upper(text[pos]);
  for (const Keyword &keyword : kKeywords) {
    if (keyword.text[0] != first)
      continue;
    const size_t n = std::strlen(keyword.text);
    // The remaining length is checked first, so the comparison never reads past the text; only a
    // prefix must match, so "DEPTHX" reads DEPTH and then fails on X.
    if (text.size() - pos < n)
      return P::INVALID;
    for (size_t i = 0; i < n; ++i)
      if (upper(text[pos + i]) != keyword.text[i])
        return P::INVALID;
    length = n;
    return keyword.code;
  }
  return P::INVALID;
}

// The code of the token at pos and its length (numbers: 1, read later).
unsigned char readToken(const std::string &text, size_t pos, size_t &length)
{
  // Numbers report a length of 1 here; compile replaces it with readNumber's length.
  length = 1;
  const char c = text[pos];
  switch (c) {
  case ' ':
  case '\t':
    return P::BLANK;
  case '(':
    return P::OPEN;
  case ')':
    return P::CLOSE;
  case '*':
    return P::MUL;
  case '+':
    return P::ADD;
  case '-':
    return P::SUB;
  case '/':
    return P::DIV;
  case '<':
    return P::SMALLER;
  case '>':
    return P::LARGER;
  case '^':
    return P::POW;
  case '.':
    return P::NUMBER;
  default:
    break;
  }
  if (isDigit(c))
    return P::NUMBER;
  return readKeyword(text, pos, length);
}

// Accumulates digits in double and stops growing far below the double
// range, so that any run of digits stays finite.
const double kDigitCap = 1e300;

void readDigits(const std::string &text, size_t &p, double &value)
{
  // Digits past the cap are consumed but no longer added, so the value stays finite and is then
  // clamped to FLT_MAX.
  for (; p < text.size() && isDigit(text[p]); ++p)
    if (value < kDigitCap)
      value = value * 10.0 + (text[p] - '0');
}

void readFraction(const std::string &text, size_t &p, double &value)
{
  double scale = 1.0;
  // Once scale reaches the cap, further fraction digits are skipped.
  for (; p < text.size() && isDigit(text[p]); ++p)
    if (scale < kDigitCap) {
      scale *= 10.0;
      value += (text[p] - '0') / scale;
    }
}

// Reads the number at pos. A number starting with a digit is always
// accepted; one starting with "." needs fraction digits not followed by
// another ".", except that ".." reads as 0 ending before the second point.
bool readNumber(const std::string &text, size_t pos, float &number, size_t &length)
{
  size_t p = pos;
  double value = 0.0;
  if (isDigit(text[p])) {
    readDigits(text, p, value);
    if (p < text.size() && text[p] == '.') {
      ++p;
      readFraction(text, p, value);
    }
  } else {
    ++p; // the point
    if (p < text.size() && isDigit(text[p])) {
      readFraction(text, p, value);
      // ".5." is rejected, whereas ".." falls through with value 0 and a length of 1.
      if (p < text.size() && text[p] == '.')
        return false;
    } else if (!(p < text.size() && text[p] == '.')) {
      return false;
    }
  }
  length = p - pos;
  // Values beyond float range, such as a run of 50 digits, become FLT_MAX instead of infinity.
  number = value > FLT_MAX ? FLT_MAX : float(value);
  return true;
}

const char *listingText(unsigned char code)
{
  switch (code) {
  case P::VAR_CURVATURE:
    return "CURVATURE ";
  case P::VAR_DEPTH:
    return "DEPTH ";
  case P::VAR_LIGHT:
    return "LIGHT ";
  case P::VAR_RIM:
    return "RIM ";
  case P::VAR_ISO:
    return "ISO ";
  case P::VAR_TAPER:
    return "TAPER ";
  case P::ADD:
    return "+ ";
  case P::SUB:
    return "- ";
  case P::MUL:
    return "* ";
  case P::DIV:
    return "/ ";
  case P::NEG:
    return "NEG ";
  case P::POW:
    return "^ ";
  case P::SMALLER:
    return "< ";
  case P::LARGER:
    return "> ";
  case P::ABS:
    return "ABS ";
  default:
    return "";
  }
}

} // namespace

void ScalarProgramHQ::clearProgram()
{
  useBits_ = 0;
  program_.clear();
  constants_.clear();
}

bool ScalarProgramHQ::compile(const std::string &text)
{
  // Identical text keeps the current program without parsing again.
  if (text == source_)
    return true;
  clearProgram();
  source_ = text;

  std::vector<unsigned char> operators;
  // operands tracks the net number of values the finished program would leave, which must end at
  // 1.
  int operands = 0;
  int depth = 0;
  bool expectOperand = true;
  bool error = false;

  for (size_t pos = 0; pos < text.size() && !error;) {
    size_t length = 1;
    unsigned char code = readToken(text, pos, length);
    switch (code) {
    case BLANK:
      break;
    case NUMBER: {
      program_.push_back(NUMBER);
      ++operands;
      float number = 0.0f;
      // On success length becomes the full number length, so pos skips the whole literal.
      if (!readNumber(text, pos, number, length)) {
        std::printf("LineSthScalarEngineHQ::Parser: bad float format\n");
        error = true;
        break;
      }
      constants_.push_back(number);
      expectOperand = false;
      break;
    }
    case VAR_CURVATURE:
    case VAR_DEPTH:
    case VAR_LIGHT:
    case VAR_RIM:
    case VAR_ISO:
    case VAR_TAPER:
      program_.push_back(code);
      ++operands;
      // Each variable sets bit (code - VAR_CURVATURE) of useBits_.
      useBits_ |= 1 << (code - VAR_CURVATURE);
      expectOperand = false;
      break;
    case OPEN:
      operators.push_back(OPEN);
      ++depth;
      expectOperand = true;
      break;
    case CLOSE:
      while (!operators.empty() && operators.back() != OPEN) {
        program_.push_back(operators.back());
        operators.pop_back();
      }
      if (operators.empty()) {
        std::printf("LineSthScalarEngineHQ::Parser: missing '('\n");
        error = true;
      } else {
        operators.pop_back();
      }
      // depth drops even after an error, which ends the loop anyway.
      --depth;
      expectOperand = false;
      break;
    case INVALID:
      std::printf("LineSthScalarEngineHQ::Parser: code %i!=operator\n", int(code));
      error = true;
      break;
    default: // an operator
      // A minus where an operand is expected is unary: at the start, after "(" or after another
      // operator, as in "3 - -2".
      if (code == SUB && expectOperand)
        code = NEG;
      // Pops operators of equal or higher precedence, which makes binary operators
      // left-associative.
      while (!operators.empty() && precedence(operators.back()) >= precedence(code)) {
        program_.push_back(operators.back());
        operators.pop_back();
      }
      operators.push_back(code);
      // A binary operator consumes one value net ("2 + 3": 1, 2, then 1); a unary one consumes
      // none.
      operands += 1 - arity(code);
      expectOperand = true;
      break;
    }
    pos += length;
  }

  if (depth != 0) {
    std::printf("LineSthScalarEngineHQ::Parser: brackets unbalanced\n");
    error = true;
  }
  if (operands < 1) {
    std::printf("LineSthScalarEngineHQ::Parser: missing operands\n");
    error = true;
  } else if (operands > 1) {
    std::printf("LineSthScalarEngineHQ::Parser: missing operators\n");
    error = true;
  }
  if (!error) {
    while (!operators.empty()) {
      program_.push_back(operators.back());
      operators.pop_back();
    }
    // The operand count balances also for programs that apply an operator
    // to fewer values than it takes ("* 2 + 3 4", "2 ^ -2"): run the stack.
    if (!stackDepthIsSound()) {
      std::printf("LineSthScalarEngineHQ::Parser: missing operands\n");
      error = true;
    }
  }
  if (error) {
    clearProgram();
    return false;
  }
  // Each successful compile prints its listing.
  print();
  return true;
}

bool ScalarProgramHQ::stackDepthIsSound()
{
  size_t depth = 0;
  size_t maxDepth = 0;
  for (unsigned char code : program_) {
    // Codes from NUMBER to VAR_TAPER each push one value.
    if (code >= NUMBER && code <= VAR_TAPER) {
      maxDepth = std::max(maxDepth, ++depth);
    } else {
      const size_t needed = size_t(arity(code));
      if (depth < needed)
        return false;
      // A binary operator pops two values and pushes one; a unary one replaces its value.
      depth -= needed - 1;
    }
  }
  if (depth != 1)
    return false;
  // Reserving the peak depth keeps evaluate's pushes from reallocating.
  stack_.reserve(maxDepth);
  return true;
}

float ScalarProgramHQ::evaluate(const Variables &variables) const
{
  // The reused member stack means evaluate writes shared state although it is const.
  std::vector<float> &stack = stack_;
  stack.clear();
  size_t constant = 0;
  for (unsigned char code : program_) {
    if (code == NUMBER) {
      if (constant >= constants_.size())
        return 0.0f;
      stack.push_back(constants_[constant++]);
      continue;
    }
    if (code >= VAR_CURVATURE && code <= VAR_TAPER) {
      // Variables are read by their offset from VAR_CURVATURE.
      stack.push_back(variables[code - VAR_CURVATURE]);
      continue;
    }
    if (code == NEG || code == ABS) {
      if (stack.empty())
        return 0.0f;
      float &top = stack.back();
      top = code == NEG ? -top : std::fabs(top);
      continue;
    }
    // Unknown codes are reported and skipped.
    if (code < ADD || code > LARGER) {
      std::printf("%s(%d): unexpected opcode\n\n", __FILE__, __LINE__);
      continue;
    }
    if (stack.size() < 2)
      return 0.0f;
    const float b = stack.back();
    stack.pop_back();
    float &a = stack.back();
    switch (code) {
    case ADD:
      a = a + b;
      break;
    case SUB:
      a = a - b;
      break;
    case MUL:
      a = a * b;
      break;
    case DIV:
      // A divisor within 1e-6 of zero leaves the dividend unchanged: "4 / 0" gives 4.
      if (std::fabs(b) > 1e-6f)
        a = a / b;
      break;
    case POW:
      a = std::pow(a, b);
      break;
    case SMALLER:
      // SMALLER keeps the minimum and LARGER the maximum: "3 < 5" gives 3, and "3 > 5" gives 5.
      a = b < a ? b : a;
      break;
    default: // LARGER
      a = b > a ? b : a;
      break;
    }
  }
  // A non-finite result, such as "(0 - 1) ^ 0.5" giving NaN, returns 0.
  if (stack.size() != 1 || !std::isfinite(stack.back()))
    return 0.0f;
  return stack.back();
}

void ScalarProgramHQ::print() const
{
  std::printf("LineSthScalarEngineHQ::Parser: ");
  size_t constant = 0;
  for (unsigned char code : program_) {
    // A listing with more NUMBER codes than constants prints 0 for the extras.
    if (code == NUMBER)
      std::printf("%g ", constant < constants_.size() ? double(constants_[constant++]) : 0.0);
    else
      std::printf("%s", listingText(code));
  }
  std::printf("\n");
}
