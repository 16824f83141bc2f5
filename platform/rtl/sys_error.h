// The operating system's own texts (the C library's error descriptions) as program text. The
// C library writes them in the language and character set of the user's settings (UTF-8 under
// cs_CZ.UTF-8); a message of this program is windows-1250, so they are converted on the way in.
#pragma once

#include <string>
#include <string_view>

// The C library's description of `err` (strerror) in windows-1250; characters that
// windows-1250 cannot hold become '?'.
std::string SysErrorMessage(int err);

// `text` from the character set named `codeset` (as nl_langinfo(CODESET) names it) into
// windows-1250. A set the system cannot convert from, or bytes that are not valid in it, keep
// their ASCII and become '?' otherwise, so a message never carries stray bytes.
std::string SystemTextToCp1250(std::string_view text, const char* codeset);
