// The iteration counts of a run and where they come from.
#pragma once

namespace kalvor {

class CIniFile;

struct BenchmarkCounts {
  int RotateEdge;   // rotations before the visualization switch
  int Render;       // the switch, then display regenerations
  int RotateSolid;  // rotations after the switch
};

// A settings value as a count: optional blanks and sign, then decimal digits
// up to the first other character; 0 without digits. Values beyond the
// 32-bit range are clamped to it.
int ParseCount(const char* value);

// Replaces each count that the Options section of the settings file gives.
// Counts the file does not give, or all of them when it is absent, stay.
// Returns whether the settings file was found and read.
bool ReadCounts(CIniFile& settings, BenchmarkCounts* counts);

}  // namespace kalvor
