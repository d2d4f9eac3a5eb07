// A run's bytes: a byte of flags, its damage, its first line, its start and
// end, the counts its summary announced and the sizes of its series, then
// its figures: open, zoom and the series' measurements. Numbers are
// variable-length (seven bits a byte, the low first); a figure is its steps
// of 0.1 ms plus one, or 0 and then the eight bytes of its double.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "report/model/log_model.h"

namespace kalvor {
namespace {

enum RunFlag : unsigned {
  kComplete = 1u,
  kHasStart = 2u,
  kHasEnd = 4u,
  kHasOpen = 8u,
  kHasZoom = 16u,
  kHasAnnounced = 32u,  // and the next two bits, by LogSeries
};

const std::size_t kBlockBytes = std::size_t(1) << 20;
// A figure's steps: 0.1 ms.
const double kStepsPerSecond = 10000.0;
// A time in bits, without the divisions of a key: year, month, day, hour,
// minute, second, millisecond; it orders as the time does.
std::uint64_t Packed(const LogTime& t) {
  return (((((std::uint64_t(t.year) << 4 | std::uint64_t(t.month)) << 5 | std::uint64_t(t.day))
              << 5 |
            std::uint64_t(t.hour))
               << 6 |
           std::uint64_t(t.minute))
              << 6 |
          std::uint64_t(t.second))
             << 10 |
         std::uint64_t(t.millisecond);
}

LogTime Unpacked(std::uint64_t bits) {
  LogTime t;
  t.millisecond = static_cast<std::int16_t>(bits & 0x3FF);
  t.second = static_cast<std::int8_t>(bits >> 10 & 0x3F);
  t.minute = static_cast<std::int8_t>(bits >> 16 & 0x3F);
  t.hour = static_cast<std::int8_t>(bits >> 22 & 0x1F);
  t.day = static_cast<std::int8_t>(bits >> 27 & 0x1F);
  t.month = static_cast<std::int8_t>(bits >> 32 & 0xF);
  t.year = static_cast<std::int16_t>(bits >> 36);
  return t;
}

// Steps below this are exact in a double.
const double kExactSteps = 9007199254740992.0;  // 2^53

void PutNumber(std::vector<unsigned char>& bytes, std::uint64_t value) {
  while (value >= 0x80) {
    bytes.push_back(static_cast<unsigned char>(value | 0x80));
    value >>= 7;
  }
  bytes.push_back(static_cast<unsigned char>(value));
}

std::uint64_t Zigzag(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
std::int64_t Unzigzag(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

void PutFigure(std::vector<unsigned char>& bytes, double value) {
  const double steps = value * kStepsPerSecond;
  if (steps >= 0 && steps < kExactSteps && !std::signbit(value)) {
    const auto whole = static_cast<std::uint64_t>(std::llround(steps));
    if (static_cast<double>(whole) / kStepsPerSecond == value) {
      PutNumber(bytes, whole + 1);
      return;
    }
  }
  PutNumber(bytes, 0);
  unsigned char raw[sizeof value];
  std::memcpy(raw, &value, sizeof value);
  bytes.insert(bytes.end(), raw, raw + sizeof raw);
}

class CReader {
 public:
  explicit CReader(const unsigned char* at) : m_at(at) {}
  unsigned char Byte() { return *m_at++; }
  std::uint64_t Number() {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      const unsigned char byte = *m_at++;
      value |= std::uint64_t(byte & 0x7F) << shift;
      if (byte < 0x80) return value;
    }
  }
  double Figure() {
    const std::uint64_t steps = Number();
    if (steps != 0) return static_cast<double>(steps - 1) / kStepsPerSecond;
    double value;
    std::memcpy(&value, m_at, sizeof value);
    m_at += sizeof value;
    return value;
  }

 private:
  const unsigned char* m_at;
};

}  // namespace

void CRunList::push_back(const RunRecord& run) {
  std::vector<unsigned char>& bytes = m_scratch;
  bytes.clear();
  unsigned flags = (run.complete ? kComplete : 0u) | (run.start ? kHasStart : 0u) |
                   (run.end ? kHasEnd : 0u) | (run.openTime ? kHasOpen : 0u) |
                   (run.zoomTime ? kHasZoom : 0u);
  for (int s = 0; s < 3; ++s) flags |= run.announced[s] ? kHasAnnounced << s : 0u;
  bytes.push_back(static_cast<unsigned char>(flags));
  bytes.push_back(static_cast<unsigned char>(run.damage));
  PutNumber(bytes, Zigzag(run.firstLine));
  if (run.start) PutNumber(bytes, Packed(*run.start));
  if (run.end) {
    // The end as the time after the start, usually a few bytes.
    PutNumber(bytes, run.start ? Zigzag(static_cast<std::int64_t>(Packed(*run.end) -
                                                                  Packed(*run.start)))
                               : Packed(*run.end));
  }
  for (int s = 0; s < 3; ++s) {
    if (run.announced[s]) PutNumber(bytes, Zigzag(*run.announced[s]));
  }
  for (int s = 0; s < 3; ++s) PutNumber(bytes, run.size[s]);
  if (run.openTime) PutFigure(bytes, *run.openTime);
  if (run.zoomTime) PutFigure(bytes, *run.zoomTime);
  for (double value : run.times) PutFigure(bytes, value);

  if (m_blocks.empty() || m_blocks.back().size() + bytes.size() > m_blocks.back().capacity()) {
    m_blocks.emplace_back();
    m_blocks.back().reserve(std::max(kBlockBytes, bytes.size()));
  }
  std::vector<unsigned char>& block = m_blocks.back();
  m_offsets.push_back(std::uint64_t(m_blocks.size() - 1) << 32 | block.size());
  block.insert(block.end(), bytes.begin(), bytes.end());
}

void CRunList::Read(std::size_t i, RunRecord* run) const {
  const std::uint64_t offset = m_offsets[i];
  CReader in(m_blocks[offset >> 32].data() + (offset & 0xFFFFFFFFu));
  const unsigned flags = in.Byte();
  run->damage = in.Byte();
  run->complete = (flags & kComplete) != 0;
  run->firstLine = Unzigzag(in.Number());
  run->start.reset();
  run->end.reset();
  std::uint64_t start = 0;
  if (flags & kHasStart) {
    start = in.Number();
    run->start = Unpacked(start);
  }
  if (flags & kHasEnd) {
    const std::uint64_t end = in.Number();
    run->end = Unpacked(flags & kHasStart ? start + static_cast<std::uint64_t>(Unzigzag(end)) : end);
  }
  for (int s = 0; s < 3; ++s) {
    run->announced[s].reset();
    if (flags & (kHasAnnounced << s)) run->announced[s] = static_cast<int>(Unzigzag(in.Number()));
  }
  std::size_t count = 0;
  for (int s = 0; s < 3; ++s) count += run->size[s] = static_cast<std::size_t>(in.Number());
  run->openTime.reset();
  run->zoomTime.reset();
  if (flags & kHasOpen) run->openTime = in.Figure();
  if (flags & kHasZoom) run->zoomTime = in.Figure();
  run->times.resize(count);
  for (double& value : run->times) value = in.Figure();
}

RunRecord CRunList::operator[](std::size_t i) const {
  RunRecord run;
  Read(i, &run);
  return run;
}

void CRunList::AddDamage(std::size_t i, unsigned damage) {
  const std::uint64_t offset = m_offsets[i];
  m_blocks[offset >> 32][(offset & 0xFFFFFFFFu) + 1] |= static_cast<unsigned char>(damage);
}

CRunList::Iterator::Iterator(const CRunList* list, std::size_t at) : m_list(list), m_at(at) {
  if (m_at < m_list->size()) m_list->Read(m_at, &m_run);
}

CRunList::Iterator& CRunList::Iterator::operator++() {
  if (++m_at < m_list->size()) m_list->Read(m_at, &m_run);
  return *this;
}

}  // namespace kalvor
