/*
 * Joins a file's bare name and line number in UTF-8 and attaches them, converted, to the caller's
 * exception.
 */
#include "data/misto_v_souboru.h"

#include <filesystem>

#include "platform/rtl/cp1250.h"

void pridej_misto(Exception& chyba, const std::string& cesta, int64_t radek) {
  const std::string soubor = std::filesystem::path(cesta).filename().string();
  chyba.AddPlace(Utf8ToCp1250(soubor + ", řádek " + std::to_string(radek)));
}
