// One QR symbol made by libqrencode from a text's UTF-8 bytes, at minimum
// version 2 (raised as the text needs), error correction level H, 8-bit mode
// hint, case-sensitive. Owns the library's record and frees it.
#pragma once

#include <qrencode.h>

#include <QByteArray>
#include <memory>

class QVQrSymbol {
 public:
  enum class Result {
    Encoded,
    TooLong,  // more than the largest symbol holds at level H
    Failed,   // empty text or no memory
  };

  QVQrSymbol() = default;
  static QVQrSymbol encode(const QByteArray& bytes);

  bool isNull() const { return !m_code; }
  Result result() const { return m_result; }
  // 0 without a symbol.
  int version() const { return m_code ? m_code->version : 0; }
  int width() const { return m_code ? m_code->width : 0; }
  // Whether the module at (row, column) is dark.
  bool dark(int row, int column) const;

 private:
  struct Free {
    void operator()(QRcode* code) const { QRcode_free(code); }
  };
  std::unique_ptr<QRcode, Free> m_code;
  Result m_result = Result::Failed;
};
