/*
 * Tests a dense matrix of doubles: products, transposes, determinants, inverses through operator!,
 * size and index errors, resizing, and the solves of a quadratic patch fit. The helpers build
 * matrices row by row, compare them entry by entry within a tolerance, and turn a thrown
 * matrix_error into its message. Each test builds its own matrices, so they share no state.
 */
#include <Lumivar/mesh/Matrix.h>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace {

using math::Matrix;
using math::matrix_error;

// Reads the list row-major, so it must hold at least rows * cols values: make(2, 3, {1, 2, 3, 4,
// 5, 6}) has rows (1 2 3) and (4 5 6).
Matrix make(std::size_t rows, std::size_t cols, std::initializer_list<double> values)
{
  Matrix m(rows, cols);
  auto it = values.begin();
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < cols; ++c)
      m(r, c) = *it++;
  return m;
}

// A failed ASSERT leaves only this helper, so a shape mismatch skips the entry loop while the test
// goes on.
void expectNear(const Matrix &actual, const Matrix &expected, double tolerance = 1e-12)
{
  ASSERT_EQ(actual.rows(), expected.rows());
  ASSERT_EQ(actual.cols(), expected.cols());
  for (std::size_t r = 0; r < actual.rows(); ++r)
    for (std::size_t c = 0; c < actual.cols(); ++c)
      EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << "(" << r << ", " << c << ")";
}

// Sets only the diagonal, relying on a new Matrix starting zeroed, as the all-zero singular case
// below also does.
Matrix identity(std::size_t n)
{
  Matrix m(n, n);
  for (std::size_t i = 0; i < n; ++i)
    m(i, i) = 1;
  return m;
}

// The message a call throws, or "" when it does not throw matrix_error.
template <class F>
std::string thrown(F f)
{
  // Only matrix_error is caught; any other exception leaves thrown and fails the test.
  try {
    f();
  } catch (const matrix_error &e) {
    return e.what();
  }
  return "";
}

TEST(Matrix, ProductsAndTransposes)
{
  const struct {
    Matrix a, b, product;
  } cases[] = {
      {make(1, 3, {1, 2, 3}), make(3, 1, {4, 5, 6}), make(1, 1, {32})},
      {make(3, 1, {1, 2, 3}), make(1, 2, {1, -1}), make(3, 2, {1, -1, 2, -2, 3, -3})},
      {make(2, 3, {1, 2, 3, 4, 5, 6}), make(3, 2, {7, 8, 9, 10, 11, 12}),
       make(2, 2, {58, 64, 139, 154})},
      {make(2, 2, {0, 1, 1, 0}), make(2, 3, {1, 2, 3, 4, 5, 6}), make(2, 3, {4, 5, 6, 1, 2, 3})},
  };
  // For example, the first case gives 1*4 + 2*5 + 3*6 = 32.
  for (const auto &c : cases) {
    expectNear(c.a * c.b, c.product);
    // (AB)^T = B^T A^T exercises transpose on non-square shapes.
    expectNear(c.b.transpose() * c.a.transpose(), c.product.transpose());
  }
  expectNear(make(2, 3, {1, 2, 3, 4, 5, 6}).transpose(), make(3, 2, {1, 4, 2, 5, 3, 6}));
}

TEST(Matrix, DeterminantsAndInverses)
{
  const struct {
    const char *what;
    Matrix m;
    double det;
  } cases[] = {
      {"1 x 1", make(1, 1, {5}), 5},
      {"2 x 2", make(2, 2, {1, 2, 3, 4}), -2},
      {"needs a row swap", make(2, 2, {0, 1, 1, 0}), -1},
      {"3 x 3", make(3, 3, {2, 0, 1, 1, 3, 2, 1, 1, 2}), 6},
      {"4 x 4 with a zero leading pivot", make(4, 4, {0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 3, 1, 0, 0, 1, 1}),
       -4},
  };
  for (const auto &c : cases) {
    EXPECT_NEAR(c.m.Det(), c.det, 1e-12) << c.what;
    // Checking both orders shows the inverse is two-sided, including after row swaps.
    const Matrix inverse = !c.m;
    expectNear(c.m * inverse, identity(c.m.rows()));
    expectNear(inverse * c.m, identity(c.m.rows()));
  }
  // det = 4*6 - 7*2 = 10, so the inverse is (6, -7; -2, 4) / 10.
  expectNear(!make(2, 2, {4, 7, 2, 6}), make(2, 2, {0.6, -0.7, -0.2, 0.4}), 1e-15);
}

TEST(Matrix, SingularMatricesHaveDeterminantExactlyZeroAndNoInverse)
{
  const Matrix cases[] = {
      make(2, 2, {1, 2, 2, 4}),
      make(3, 3, {0, 1, 2, 0, 3, 4, 0, 5, 6}), // a zero column
      make(3, 3, {1, 2, 3, 2, 4, 6, 1, 1, 1}), // zero pivot after elimination
      Matrix(3, 3),
  };
  for (const Matrix &m : cases) {
    // The comparison is exact, not within a tolerance.
    EXPECT_EQ(m.Det(), 0.0);
    EXPECT_EQ(thrown([&] { (void)!m; }), "matrixT::operator!: Inversion of a singular matrix");
  }
}

TEST(Matrix, SizeAndIndexErrorsThrowWithTheirTexts)
{
  Matrix m(2, 3);
  EXPECT_EQ(thrown([&] { m(2, 0) = 1; }), "matrixT::operator(): Index out of range!");
  EXPECT_EQ(thrown([&] { (void)m(0, 3); }), "matrixT::operator(): Index out of range!");
  const Matrix &constant = m;
  EXPECT_EQ(thrown([&] { (void)constant(static_cast<std::size_t>(-1), 0); }),
            "matrixT::operator(): Index out of range!");
  // m is 2 x 3, so m * m has inner sizes 3 and 2 and throws, while m * m^T (2 x 3 times 3 x 2)
  // does not.
  EXPECT_EQ(thrown([&] { (void)m.Det(); }), "matrixT::Det(): Determinant a non-square matrix!");
  EXPECT_FALSE(thrown([&] { (void)!m; }).empty());
  EXPECT_FALSE(thrown([&] { (void)(m * m); }).empty());
  EXPECT_TRUE(thrown([&] { (void)(m * m.transpose()); }).empty());
}

TEST(Matrix, ResizeKeepsTheLeadingBlock)
{
  Matrix m = make(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  Matrix cut = m;
  cut.resize(2, 3);
  expectNear(cut, make(2, 3, {1, 2, 3, 4, 5, 6}));
  expectNear(m, make(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})); // copies are independent
  // Growing pads the new column with zeros; rows past the new count are dropped.
  m.resize(3, 4);
  expectNear(m, make(3, 4, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}));
  m.resize(0, 0);
  EXPECT_EQ(m.rows(), 0u);
  // The empty 0 x 0 matrix has determinant 1, the empty product.
  EXPECT_EQ(m.Det(), 1.0);
}

TEST(Matrix, QuadraticPatchFitRecoversItsCoefficients)
{
  // The curvature estimators' three solves on samples of a known patch
  // x(u, v) = C0 u + C1 v + C2 u^2/2 + C3 uv + C4 v^2/2: least squares with
  // more than five samples, the square solve with five, and the least-norm
  // solve (which still reproduces the samples) with fewer.
  const Matrix coefficients = make(5, 3, {1, 0, 0.1, 0, 1, -0.2, 0, 0, 2, 0, 0, 0.5, 0, 0, -1});
  auto rowsFor = [](int samples) {
    Matrix a(samples, 5);
    for (int i = 0; i < samples; ++i) {
      // The radius grows by 0.1 per sample, so no two samples coincide and the rows stay
      // independent.
      const double phi = 2 * M_PI * i / samples, r = 1 + 0.1 * i;
      const double u = r * std::cos(phi), v = r * std::sin(phi);
      const double row[5] = {u, v, u * u / 2, u * v, v * v / 2};
      for (int k = 0; k < 5; ++k)
        a(i, k) = row[k];
    }
    return a;
  };
  for (int samples : {7, 6, 5}) {
    const Matrix a = rowsFor(samples);
    const Matrix p = a * coefficients;
    // With five samples A is square and is inverted directly; with more, the normal equations give
    // the least-squares fit, which is exact here because p comes from the coefficients.
    const Matrix fit = samples == 5 ? !a * p : !(a.transpose() * a) * a.transpose() * p;
    expectNear(fit, coefficients, 1e-9);
  }
  for (int samples : {4, 3}) {
    const Matrix a = rowsFor(samples);
    const Matrix p = a * coefficients;
    // With fewer than five samples, A A^T is invertible but the minimum-norm solution need not
    // equal the coefficients, so only a * fit = p is checked.
    const Matrix fit = a.transpose() * !(a * a.transpose()) * p;
    expectNear(a * fit, p, 1e-9);
  }
}

} // namespace
