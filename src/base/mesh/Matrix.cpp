/*
 * Stores the elements in one std::vector in row-major order and checks indices and shapes before
 * any access. Transpose, product, determinant and inverse map these buffers as row-major Eigen
 * matrices without copying them, and Eigen writes the results straight into the result's buffer.
 * Only double is compiled here.
 */
#include <Lumivar/mesh/Matrix.h>

#include <Eigen/Dense>

#include <algorithm>

namespace math {

namespace {

template <class T>
using RowMajor = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// A Map over the raw buffer, so writes through it land directly in the matrixT's storage.
template <class T>
Eigen::Map<RowMajor<T>> view(T *data, std::size_t rows, std::size_t cols)
{
  return Eigen::Map<RowMajor<T>>(data, Eigen::Index(rows), Eigen::Index(cols));
}

template <class T>
Eigen::Map<const RowMajor<T>> view(const T *data, std::size_t rows, std::size_t cols)
{
  return Eigen::Map<const RowMajor<T>>(data, Eigen::Index(rows), Eigen::Index(cols));
}

} // namespace

template <class T>
matrixT<T>::matrixT(std::size_t rows, std::size_t cols, T value)
    : rows_(rows), cols_(cols), data_(rows * cols, value)
{
}

template <class T>
T &matrixT<T>::operator()(std::size_t row, std::size_t col)
{
  if (row >= rows_ || col >= cols_)
    throw matrix_error("matrixT::operator(): Index out of range!");
  // Row-major: in a 3 x 4 matrix, (1, 2) is element 1 * 4 + 2 = 6.
  return data_[row * cols_ + col];
}

template <class T>
const T &matrixT<T>::operator()(std::size_t row, std::size_t col) const
{
  if (row >= rows_ || col >= cols_)
    throw matrix_error("matrixT::operator(): Index out of range!");
  return data_[row * cols_ + col];
}

template <class T>
void matrixT<T>::resize(std::size_t rows, std::size_t cols)
{
  // A fresh buffer: the kept block is copied, never read while overwritten.
  std::vector<T> data(rows * cols, T(0));
  // Example: 2 x 3 resized to 3 x 2 keeps the top-left 2 x 2 block; row 0 copies elements 0..1 to
  // 0..1, row 1 copies 3..4 to 2..3, and row 2 is zeros.
  const std::size_t keepRows = std::min(rows, rows_), keepCols = std::min(cols, cols_);
  for (std::size_t r = 0; r < keepRows; ++r)
    std::copy_n(data_.begin() + r * cols_, keepCols, data.begin() + r * cols);
  data_.swap(data);
  rows_ = rows;
  cols_ = cols;
}

template <class T>
matrixT<T> matrixT<T>::transpose() const
{
  matrixT result(cols_, rows_);
  // The result is cols_ x rows_, so its buffer is mapped with the shapes swapped.
  view(result.data_.data(), cols_, rows_) = view(data_.data(), rows_, cols_).transpose();
  return result;
}

template <class T>
matrixT<T> matrixT<T>::operator*(const matrixT &m) const
{
  if (cols_ != m.rows_)
    throw matrix_error("matrixT::operator*: Inconsistent matrix sizes in multiplication!");
  matrixT result(rows_, m.cols_);
  // noalias lets Eigen write the product straight into the result, which never shares a buffer
  // with the operands.
  view(result.data_.data(), rows_, m.cols_).noalias() =
      view(data_.data(), rows_, cols_) * view(m.data_.data(), m.rows_, m.cols_);
  return result;
}

template <class T>
T matrixT<T>::Det() const
{
  if (rows_ != cols_)
    throw matrix_error("matrixT::Det(): Determinant a non-square matrix!");
  // By the empty-product convention a 0 x 0 matrix has determinant 1, and Eigen is not called.
  if (rows_ == 0)
    return T(1);
  return Eigen::PartialPivLU<RowMajor<T>>(view(data_.data(), rows_, cols_)).determinant();
}

template <class T>
matrixT<T> matrixT<T>::operator!() const
{
  if (rows_ != cols_)
    throw matrix_error("matrixT::operator!: Inversion of a non-square matrix!");
  matrixT result(rows_, cols_);
  if (rows_ == 0)
    return result;
  const Eigen::PartialPivLU<RowMajor<T>> lu(view(data_.data(), rows_, cols_));
  // Only a determinant of exactly zero from the factorization is rejected.
  if (lu.determinant() == T(0))
    throw matrix_error("matrixT::operator!: Inversion of a singular matrix");
  view(result.data_.data(), rows_, cols_) = lu.inverse();
  return result;
}

// Pairs with the extern template in the header, so other translation units use this instantiation.
template class matrixT<double>;

} // namespace math
