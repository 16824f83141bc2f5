// windows-1250 <-> UTF-8, used where program text (windows-1250 bytes) meets the display or a
// file name, and back where typed text enters the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::string Cp1250ToUtf8(std::string_view text);
// Characters that windows-1250 cannot hold become '?'.
std::string Utf8ToCp1250(std::string_view text);

// Whether text is UTF-8 of characters windows-1250 holds: every sequence well formed and in its
// shortest form, every character one of windows-1250's. Text of ASCII alone is.
bool IsUtf8OfCp1250(std::string_view text);

// The lines of a data file saved in UTF-8, as today's editors save, in windows-1250 as the program
// reads them: converted when all of them are UTF-8 of windows-1250's characters and they hold a
// character of more than one byte, or the first starts with a UTF-8 byte order mark (dropped).
// Any other lines are taken for windows-1250 already and stay as they are. True when converted.
bool Utf8LinesToCp1250(std::vector<std::string>& lines);
