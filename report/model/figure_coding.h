// Numbers and figures of seconds as a few bytes each: a number in seven bits
// a byte, the low first; a figure as its whole steps of a fraction of a
// second where it is exactly that, any other as its double, so that every
// figure reads back as it was put.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kalvor {

void PutNumber(std::vector<unsigned char>* bytes, std::uint64_t value);
// A figure in steps of 1 / stepsPerSecond s; none takes a byte.
void PutFigure(std::vector<unsigned char>* bytes, std::optional<double> figure,
               double stepsPerSecond);

class CFigureReader {
 public:
  explicit CFigureReader(const unsigned char* at) : m_at(at) {}
  unsigned char Byte() { return *m_at++; }
  std::uint64_t Number() {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      const unsigned char byte = *m_at++;
      value |= std::uint64_t(byte & 0x7F) << shift;
      if (byte < 0x80) return value;
    }
  }
  std::optional<double> Figure(double stepsPerSecond);

 private:
  const unsigned char* m_at;
};

// Figures or none, one after the other, read back in order.
class CFigureList {
 public:
  // Steps of 0.05 ms: the plug-in's figures and the midpoints of two.
  static constexpr double kStepsPerSecond = 20000.0;
  void push_back(std::optional<double> figure) {
    PutFigure(&m_bytes, figure, kStepsPerSecond);
    ++m_size;
  }
  std::size_t size() const { return m_size; }
  CFigureReader Reader() const { return CFigureReader(m_bytes.data()); }

 private:
  std::vector<unsigned char> m_bytes;
  std::size_t m_size = 0;
};

}  // namespace kalvor
