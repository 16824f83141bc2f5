// windows-1250 <-> UTF-8, used where program text (windows-1250 bytes) meets the display or a
// file name, and back where typed text enters the program.
#pragma once

#include <string>
#include <string_view>

std::string Cp1250ToUtf8(std::string_view text);
// Characters that windows-1250 cannot hold become '?'.
std::string Utf8ToCp1250(std::string_view text);
