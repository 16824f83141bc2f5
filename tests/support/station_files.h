// Builders of the two station files in their fixed columns, for tests and benchmarks: the
// transmitter file's lines and the radius file's records of 11 lines. Texts are windows-1250.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One coordinate as written in the file: degrees, minutes and seconds as texts, so that a test
// can write any of them wrong. The format's widths are 2, 2 and 6.
struct Dms {
  std::string degrees, minutes, seconds;
};

// The 12-character coordinate field: degrees, the degree sign (0xB0), minutes, an apostrophe,
// seconds.
inline std::string CoordinateField(const Dms& c) {
  return c.degrees + "\xB0" + c.minutes + "'" + c.seconds;
}

// The columns the program does not read: the id in 1-12 and the text in 40-49.
struct LineFiller {
  std::string id = "BTS-001";
  std::string gap;
};

// A transmitter line: id (padded to 12), north field in 13-24, 3 blanks, east field in 28-39,
// the gap (padded to 10), the type code in 50-53, a blank, and the tail from 55 (the name the
// list shows). Fields are written as given: one of another width moves the columns after it, as
// in a badly written file.
inline std::string TransmitterLine(const Dms& north, const Dms& east, std::string_view type,
                                   std::string_view tail = "", const LineFiller& filler = {}) {
  std::string line = filler.id;
  if (line.size() < 12) line.resize(12, ' ');
  line += CoordinateField(north) + "   " + CoordinateField(east);
  std::string gap = filler.gap;
  if (gap.size() < 10) gap.resize(10, ' ');
  line += gap;
  line += type;
  line += ' ';
  line += tail;
  return line;
}

// Lines joined into a file's text, each followed by `end` (the last one only when
// `end_after_last`).
inline std::string JoinLines(const std::vector<std::string>& lines, std::string_view end = "\r\n",
                             bool end_after_last = true) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) {
    s += lines[i];
    if (i + 1 < lines.size() || end_after_last) s += end;
  }
  return s;
}

// The ten radius texts of a profile, radius k at index k - 1, written after their labels as given.
using RadiusTexts = std::array<std::string, 10>;

// Radius texts from a function of k = 1..10 returning a number.
template <class F>
RadiusTexts Radii(F radius_of) {
  RadiusTexts r;
  for (int k = 1; k <= 10; ++k) r[static_cast<size_t>(k - 1)] = std::to_string(radius_of(k));
  return r;
}

// The 11 lines of one radius record: the name after a 20-character label, radii 1 to 9 after
// 13-character labels, radius 10 after a 14-character label.
inline std::vector<std::string> RadiusRecordLines(std::string_view name, const RadiusTexts& radii) {
  std::vector<std::string> lines{"N\xE1zev profilu:      " + std::string(name)};
  for (int k = 1; k <= 9; ++k) {
    lines.push_back("Polom\xECr " + std::to_string(k) + ":   " + radii[static_cast<size_t>(k - 1)]);
  }
  lines.push_back("Polom\xECr 10:   " + radii[9]);
  return lines;
}

struct RadiusProfile {
  std::string name;
  RadiusTexts radii;
};

// A radius file of the given records, CR LF after every line.
inline std::string RadiusFile(const std::vector<RadiusProfile>& profiles) {
  std::vector<std::string> lines;
  for (const auto& p : profiles) {
    const auto record = RadiusRecordLines(p.name, p.radii);
    lines.insert(lines.end(), record.begin(), record.end());
  }
  return JoinLines(lines);
}
