// A run's bytes: a byte of flags, its damage, its first line, its start and
// end, the counts its summary announced and the sizes of its series, then
// its figures: open, zoom and the series' measurements.
#include <algorithm>

#include "report/model/figure_coding.h"
#include "report/model/log_model.h"

namespace kalvor {
namespace {

// With the three announced bits at 32, 64 and 128, the flags fill their single byte.
enum RunFlag : unsigned {
  kComplete = 1u,
  kHasStart = 2u,
  kHasEnd = 4u,
  kHasOpen = 8u,
  kHasZoom = 16u,
  kHasAnnounced = 32u,  // and the next two bits, by LogSeries
};

const std::size_t kBlockBytes = std::size_t(1) << 20;
// A figure's steps: 0.1 ms, as the plug-in writes them.
const double kStepsPerSecond = 10000.0;
// A time in bits, without the divisions of a key: year, month, day, hour,
// minute, second, millisecond; it orders as the time does.
std::uint64_t Packed(const LogTime& t) {
  // Each field has just enough bits for its range, such as 10 for milliseconds up to 999, and the
  // year lies from bit 36 up. Fields must be in range and not negative, or they would spill into
  // their neighbours. Unpacked relies on the same widths.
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

// Puts the sign in the lowest bit so that small negative numbers stay short too: -1 becomes 1, 1
// becomes 2 and -3 becomes 5.
std::uint64_t Zigzag(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
std::int64_t Unzigzag(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

}  // namespace

// Encodes the run into the scratch buffer first, as its length must be known before a block is
// chosen. Read takes the fields in this same order, so the two must change together.
void CRunList::push_back(const RunRecord& run) {
  std::vector<unsigned char>& bytes = m_scratch;
  bytes.clear();
  unsigned flags = (run.complete ? kComplete : 0u) | (run.start ? kHasStart : 0u) |
                   (run.end ? kHasEnd : 0u) | (run.openTime ? kHasOpen : 0u) |
                   (run.zoomTime ? kHasZoom : 0u);
  for (int s = 0; s < 3; ++s) flags |= run.announced[s] ? kHasAnnounced << s : 0u;
  bytes.push_back(static_cast<unsigned char>(flags));
  bytes.push_back(static_cast<unsigned char>(run.damage));
  PutNumber(&bytes, Zigzag(run.firstLine));
  if (run.start) PutNumber(&bytes, Packed(*run.start));
  if (run.end) {
    // The end as the time after the start, usually a few bytes.
    PutNumber(&bytes, run.start ? Zigzag(static_cast<std::int64_t>(Packed(*run.end) -
                                                                  Packed(*run.start)))
                               : Packed(*run.end));
  }
  for (int s = 0; s < 3; ++s) {
    if (run.announced[s]) PutNumber(&bytes, Zigzag(*run.announced[s]));
  }
  // The sizes must add up to times.size(), since Read takes that many figures from the bytes that
  // follow.
  for (int s = 0; s < 3; ++s) PutNumber(&bytes, run.size[s]);
  if (run.openTime) PutFigure(&bytes, run.openTime, kStepsPerSecond);
  if (run.zoomTime) PutFigure(&bytes, run.zoomTime, kStepsPerSecond);
  for (double value : run.times) PutFigure(&bytes, value, kStepsPerSecond);

  // Opens a block rather than let one outgrow its capacity, which would copy its bytes. A run
  // longer than kBlockBytes gets a block of its own length.
  if (m_blocks.empty() || m_blocks.back().size() + bytes.size() > m_blocks.back().capacity()) {
    m_blocks.emplace_back();
    m_blocks.back().reserve(std::max(kBlockBytes, bytes.size()));
  }
  std::vector<unsigned char>& block = m_blocks.back();
  // Taken before the insert, while the block's size is still the run's first byte. Byte 300 of the
  // second block is 1 << 32 | 300.
  m_offsets.push_back(std::uint64_t(m_blocks.size() - 1) << 32 | block.size());
  block.insert(block.end(), bytes.begin(), bytes.end());
}

// Sets or resets every field, because the record may still hold another run. The index must be
// below size().
void CRunList::Read(std::size_t i, RunRecord* run) const {
  const std::uint64_t offset = m_offsets[i];
  CFigureReader in(m_blocks[offset >> 32].data() + (offset & 0xFFFFFFFFu));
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
    // Adding modulo 2^64 undoes the subtraction in push_back, also for a negative difference.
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
  if (flags & kHasOpen) run->openTime = in.Figure(kStepsPerSecond);
  if (flags & kHasZoom) run->zoomTime = in.Figure(kStepsPerSecond);
  run->times.resize(count);
  // Each measurement was put from a plain double, so Figure gives a value here and never none.
  for (double& value : run->times) value = *in.Figure(kStepsPerSecond);
}

RunRecord CRunList::operator[](std::size_t i) const {
  RunRecord run;
  Read(i, &run);
  return run;
}

void CRunList::AddDamage(std::size_t i, unsigned damage) {
  const std::uint64_t offset = m_offsets[i];
  // Damage is the second byte of a run and has a fixed width, so flags can be added in place
  // without moving what follows. Records already read out keep their old flags.
  m_blocks[offset >> 32][(offset & 0xFFFFFFFFu) + 1] |= static_cast<unsigned char>(damage);
}

// The end iterator stands at size() and reads nothing, so an empty list is never touched.
CRunList::Iterator::Iterator(const CRunList* list, std::size_t at) : m_list(list), m_at(at) {
  if (m_at < m_list->size()) m_list->Read(m_at, &m_run);
}

CRunList::Iterator& CRunList::Iterator::operator++() {
  // Overwrites the iterator's record, so references got from it before now show the next run.
  if (++m_at < m_list->size()) m_list->Read(m_at, &m_run);
  return *this;
}

}  // namespace kalvor
