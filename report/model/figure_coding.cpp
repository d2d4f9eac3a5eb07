// A figure's number: 0 for none, 1 before the eight bytes of its double,
// else its steps plus 2.
#include "report/model/figure_coding.h"

#include <cmath>
#include <cstring>

namespace kalvor {
namespace {

// Steps below this are exact in a double.
const double kExactSteps = 9007199254740992.0;  // 2^53

}  // namespace

// Seven bits go out at a time, and a set high bit says another byte follows: 300 becomes 0xAC
// 0x02. Zero still takes one byte.
void PutNumber(std::vector<unsigned char>* bytes, std::uint64_t value) {
  while (value >= 0x80) {
    bytes->push_back(static_cast<unsigned char>(value | 0x80));
    value >>= 7;
  }
  bytes->push_back(static_cast<unsigned char>(value));
}

void PutFigure(std::vector<unsigned char>* bytes, std::optional<double> figure,
               double stepsPerSecond) {
  if (!figure) {
    PutNumber(bytes, 0);
    return;
  }
  const double value = *figure;
  const double steps = value * stepsPerSecond;
  // NaN fails these comparisons and goes out raw; the sign test keeps -0.0 from reading back as
  // 0.0. The upper bound also keeps llround in range.
  if (steps >= 0 && steps < kExactSteps && !std::signbit(value)) {
    const auto whole = static_cast<std::uint64_t>(std::llround(steps));
    // This is the very division Figure does, so steps are used just when they give the same double
    // back. At 10000 steps a second, 0.5 is 5000 steps, put as 5002.
    if (static_cast<double>(whole) / stepsPerSecond == value) {
      PutNumber(bytes, whole + 2);
      return;
    }
  }
  PutNumber(bytes, 1);
  unsigned char raw[sizeof value];
  std::memcpy(raw, &value, sizeof value);
  bytes->insert(bytes->end(), raw, raw + sizeof raw);
}

std::optional<double> CFigureReader::Figure(double stepsPerSecond) {
  const std::uint64_t steps = Number();
  if (steps == 0) return std::nullopt;
  if (steps > 1) return static_cast<double>(steps - 2) / stepsPerSecond;
  // Only the mark 1 is left here, and the next eight bytes are the double in the machine's own
  // byte order.
  double value;
  std::memcpy(&value, m_at, sizeof value);
  m_at += sizeof value;
  return value;
}

}  // namespace kalvor
