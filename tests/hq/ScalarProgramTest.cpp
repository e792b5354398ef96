// The scalar expression language: listings, values and every message.

#include <Lumivar/hq/ScalarProgramHQ.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

const std::string kPrefix = "LineSthScalarEngineHQ::Parser: ";

// CURVATURE DEPTH LIGHT RIM ISO TAPER
const ScalarProgramHQ::Variables kVars = {{0.5f, -0.25f, 0.8f, 0.3f, 0.6f, 0.4f}};

struct Compiled {
  bool ok;
  std::string printed;
  float value;
};

Compiled compileAndRun(ScalarProgramHQ &program, const std::string &text)
{
  testing::internal::CaptureStdout();
  const bool ok = program.compile(text);
  std::fflush(stdout);
  const std::string printed = testing::internal::GetCapturedStdout();
  return {ok, printed, program.evaluate(kVars)};
}

struct Case {
  const char *text;
  const char *printed; // after the prefix on success; whole text on failure
  bool ok;
  float value;
};

std::string digits(char digit, int count) { return std::string(size_t(count), digit); }

TEST(ScalarProgram, CompilesPrintsAndEvaluates)
{
  const Case cases[] = {
      // precedence and grouping: all operators group from the left
      {"2 + 3 * 4", "2 3 4 * + \n", true, 14.0f},
      {"(2 + 3) * 4", "2 3 + 4 * \n", true, 20.0f},
      {"10 - 4 - 3", "10 4 - 3 - \n", true, 3.0f},
      {"8 / 4 / 2", "8 4 / 2 / \n", true, 1.0f},
      {"2 ^ 3 ^ 2", "2 3 ^ 2 ^ \n", true, 64.0f},
      {"-2 ^ 2", "2 2 ^ NEG \n", true, -4.0f},
      {"- 3 + 5", "3 NEG 5 + \n", true, 2.0f},
      {"2*-3", "2 3 NEG * \n", true, -6.0f},
      {"1 / 0", "1 0 / \n", true, 1.0f},
      {"1 / 0.0000001", "1 1e-07 / \n", true, 1.0f},
      {"3 < 5", "3 5 < \n", true, 3.0f},
      {"5<3", "5 3 < \n", true, 3.0f},
      {"3 > 5", "3 5 > \n", true, 5.0f},
      {"1 + 2 < 4", "1 2 4 < + \n", true, 3.0f},
      {"abs(-2)", "2 NEG ABS \n", true, 2.0f},
      {"ABS 3 - 5", "3 ABS 5 - \n", true, -2.0f},
      {"\t2\t+\t3 ", "2 3 + \n", true, 5.0f},
      // numbers
      {"1.5 * 2.", "1.5 2 * \n", true, 3.0f},
      {".25", "0.25 \n", true, 0.25f},
      {"007", "7 \n", true, 7.0f},
      // every variable, any case
      {"curvature", "CURVATURE \n", true, 0.5f},
      {"Depth", "DEPTH \n", true, -0.25f},
      {"LIGHT", "LIGHT \n", true, 0.8f},
      {"rIm", "RIM \n", true, 0.3f},
      {"iso", "ISO \n", true, 0.6f},
      {"Taper", "TAPER \n", true, 0.4f},
      {"( light - rim )*iso*(taper*.5 + .5 )",
       "LIGHT RIM - ISO * TAPER 0.5 * 0.5 + * \n", true, 0.21f},
      // a negative base with a broken power is not a number: 0
      {"(-1) ^ .5", "1 NEG 0.5 ^ \n", true, 0.0f},
      // errors: the program stays empty and evaluates to 0
      {"2 3", "missing operators\n", false, 0.0f},
      {"(2", "brackets unbalanced\n", false, 0.0f},
      {"2)", "missing '('\n" "$brackets unbalanced\n", false, 0.0f},
      {"(", "brackets unbalanced\n" "$missing operands\n", false, 0.0f},
      {"x", "code 0!=operator\n" "$missing operands\n", false, 0.0f},
      {"lightx", "code 0!=operator\n", false, 0.0f},
      {"1,5", "code 0!=operator\n", false, 0.0f},
      {"ab", "code 0!=operator\n" "$missing operands\n", false, 0.0f},
      {"curv", "code 0!=operator\n" "$missing operands\n", false, 0.0f},
      {".", "bad float format\n", false, 0.0f},
      {".5.", "bad float format\n", false, 0.0f},
      {"..", "bad float format\n" "$missing operators\n", false, 0.0f},
      {"+2", "missing operands\n", false, 0.0f},
      {"2 +", "missing operands\n", false, 0.0f},
      // the operand count balances, the stack does not
      {"* 2 + 3 4", "missing operands\n", false, 0.0f},
      {"+ + 1 2 3", "missing operands\n", false, 0.0f},
      {"2 ^ -2", "missing operands\n", false, 0.0f},
      {"1 < -2", "missing operands\n", false, 0.0f},
      {"abs abs 1", "missing operands\n", false, 0.0f},
      {"- -1", "missing operands\n", false, 0.0f},
  };
  for (const Case &c : cases) {
    ScalarProgramHQ program;
    const Compiled r = compileAndRun(program, c.text);
    std::string expected = kPrefix + c.printed;
    // "$" in the expected text starts a further message line.
    for (size_t at; (at = expected.find('$')) != std::string::npos;)
      expected.replace(at, 1, kPrefix);
    EXPECT_EQ(r.ok, c.ok) << c.text;
    EXPECT_EQ(r.printed, expected) << c.text;
    EXPECT_FLOAT_EQ(r.value, c.value) << c.text;
    if (!c.ok) {
      EXPECT_TRUE(program.program().empty()) << c.text;
      EXPECT_EQ(program.useBits(), 0) << c.text;
      EXPECT_EQ(program.source(), c.text) << c.text;
    }
  }
}

TEST(ScalarProgram, UseBitsAndConstants)
{
  ScalarProgramHQ program;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(program.compile("( light - rim )*iso*(taper*.5 + .5 )"));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(program.useBits(), 60);
  EXPECT_EQ(program.constants(), (std::vector<float>{0.5f, 0.5f}));
  EXPECT_TRUE(program.uses(ScalarProgramHQ::TAPER));
  EXPECT_FALSE(program.uses(ScalarProgramHQ::CURVATURE));
}

// Four hundred digits neither overflow nor turn into inf or NaN.
TEST(ScalarProgram, LongDigitRunsStayFinite)
{
  const struct {
    std::string text;
    float value;
  } cases[] = {
      {"1" + digits('0', 399), 3.40282347e38f},
      {"0." + digits('3', 400), 0.33333334f},
      {"." + digits('0', 399) + "1", 0.0f},
      {digits('9', 400) + "." + digits('9', 400) + " * 0", 0.0f},
      {"1" + digits('0', 399) + " * 10", 0.0f}, // the product is not finite
  };
  for (const auto &c : cases) {
    ScalarProgramHQ program;
    const Compiled r = compileAndRun(program, c.text);
    EXPECT_TRUE(r.ok) << c.text.substr(0, 12);
    EXPECT_FLOAT_EQ(r.value, c.value) << c.text.substr(0, 12);
    for (float constant : program.constants())
      EXPECT_TRUE(std::isfinite(constant));
  }
}

// The text is compiled once: the same text again (even a failed one)
// prints nothing and keeps the program; a new one compiles anew.
TEST(ScalarProgram, RecompilesOnlyChangedText)
{
  ScalarProgramHQ program;
  // A fresh program holds the empty text: nothing to print.
  Compiled r = compileAndRun(program, "");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.printed, "");
  EXPECT_EQ(r.value, 0.0f);

  r = compileAndRun(program, "2 * 3");
  EXPECT_EQ(r.printed, kPrefix + "2 3 * \n");
  r = compileAndRun(program, "2 * 3");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.printed, "");
  EXPECT_EQ(r.value, 6.0f);

  r = compileAndRun(program, "2 3");
  EXPECT_FALSE(r.ok);
  r = compileAndRun(program, "2 3");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.printed, "");
  EXPECT_EQ(r.value, 0.0f);

  r = compileAndRun(program, "");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.printed, kPrefix + "missing operands\n");
}

// Random token strings never crash or hang, and every value is finite.
TEST(ScalarProgram, RandomTextsAreHandled)
{
  const char *const pieces[] = {"(",   ")",  "+",     "-",   "*",   "/",   "^",  "<",
                                ">",   "abs", "light", "Rim", "ISO", "t",   "ta", "taper",
                                "curvature", "depth", ".", "..",  "1",   "2.5", ".5", "9999999999",
                                " ",   "\t",  "x",     ",",   "\n",  "0",   "1e5"};
  const int numPieces = int(sizeof(pieces) / sizeof(pieces[0]));
  std::mt19937 random(2024);
  ScalarProgramHQ::Variables vars = {{1e30f, -1e30f, 0.0f, -0.0f, 3.0f, -2.0f}};
  int compiled = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const int length = int(random() % 12);
    for (int i = 0; i < length; ++i)
      text += pieces[random() % numPieces];
    if (round % 4 == 3) // raw bytes as well
      for (int i = 0; i < length; ++i)
        text += char(random() % 256);
    ScalarProgramHQ program;
    testing::internal::CaptureStdout();
    compiled += program.compile(text);
    const float value = program.evaluate(vars);
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::isfinite(value)) << text;
  }
  EXPECT_GT(compiled, 100); // the generator does produce valid programs
}

} // namespace
