// The import as a whole: the source checked and opened, its CRS and the coordinate operation
// chosen, each requested level warped and written, all maps put in place at once, and the report.
// The library behind vysilmapa-import (tools/import/main.cpp); see its --help.
#pragma once

#include "tools/import/volby.h"

// Runs the import `v` asks for; prints the operation and the maps made to stdout, warnings to
// stderr. Returns the exit status (0); TChyba or std::exception for a failure, with nothing
// written. GDAL's messages must be going to captures (TPresmerovaniGdal) while it runs.
int importuj(const TVolby& v);
