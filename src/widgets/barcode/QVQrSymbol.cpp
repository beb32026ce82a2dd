/*
 * Encodes bytes with libqrencode, keeps the outcome beside the record and answers queries for
 * single modules.
 */
#include "widgets/barcode/QVQrSymbol.h"

#include <cerrno>

QVQrSymbol QVQrSymbol::encode(const QByteArray& bytes) {
  QVQrSymbol symbol;
  // A failed call returns null and gives its cause in errno; clearing it first keeps an old ERANGE
  // from passing for TooLong.
  errno = 0;
  symbol.m_code.reset(QRcode_encodeString(bytes.constData(), 2, QR_ECLEVEL_H, QR_MODE_8, 1));
  if (symbol.m_code)
    symbol.m_result = Result::Encoded;
  else
    symbol.m_result = errno == ERANGE ? Result::TooLong : Result::Failed;
  return symbol;
}

bool QVQrSymbol::dark(int row, int column) const {
  const int n = width();
  // Without a symbol width() is 0, so this test returns before m_code is dereferenced.
  if (row < 0 || column < 0 || row >= n || column >= n) return false;
  // The modules lie row by row, one byte each, and only the lowest bit tells dark from light.
  return (m_code->data[row * n + column] & 1) != 0;
}
