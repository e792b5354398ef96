#ifndef LUMIVAR_MESH_MATRIX_H
#define LUMIVAR_MESH_MATRIX_H

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace math {

// Thrown for out-of-range indices, mismatched sizes and singular inverses.
class matrix_error : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

// A small dense matrix, row-major, for the local fits of the curvature
// estimators. Only matrixT<double> is provided. Every operation checks its
// sizes and throws matrix_error instead of reading out of bounds.
template <class T>
class matrixT {
public:
  matrixT() = default;
  // rows x cols, every element value.
  matrixT(std::size_t rows, std::size_t cols, T value = T(0));

  std::size_t rows() const { return rows_; }
  std::size_t cols() const { return cols_; }

  // Element (row, col), checked.
  T &operator()(std::size_t row, std::size_t col);
  const T &operator()(std::size_t row, std::size_t col) const;

  // Changes the size keeping the leading rows and columns (cutting rows
  // keeps the first ones); new elements are 0.
  void resize(std::size_t rows, std::size_t cols);

  matrixT transpose() const;
  // Product; this matrix's columns must equal m's rows.
  matrixT operator*(const matrixT &m) const;
  // Determinant of a square matrix by LU elimination with partial (row)
  // pivoting: a pivot column of zeros gives exactly 0. 1 for a 0 x 0 matrix.
  T Det() const;
  // Inverse of a square matrix; throws when its determinant (as Det) is 0.
  matrixT operator!() const;

private:
  std::size_t rows_ = 0;
  std::size_t cols_ = 0;
  std::vector<T> data_;
};

extern template class matrixT<double>;

using Matrix = matrixT<double>;

} // namespace math

#endif // LUMIVAR_MESH_MATRIX_H
