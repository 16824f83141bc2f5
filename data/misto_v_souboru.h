// Where in a data file a bad line lies, as a box names it under the error's message.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/exceptions.h"

// Adds "<file name without its folder>, řádek <line>" under the message (windows-1250), so that
// the user knows which line of which file to mend.
void pridej_misto(Exception& chyba, const std::string& cesta, int64_t radek);
