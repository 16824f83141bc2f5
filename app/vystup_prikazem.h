// The export from the command line: the picture the window would show after the same loads, or
// the whole map, written as a PNG or a PDF page without a window or a display.
#pragma once

#include <optional>

// Whether the arguments ask for an export (one of them is --export).
bool je_vystup(int argc, char** argv);

// Runs the export the arguments describe. One line on stdout when written (exit status 0); one
// line on stderr naming what is wrong otherwise (1), the output file as it was.
int vystup_prikazem(int argc, char** argv);
