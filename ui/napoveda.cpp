/*
 * Finds the guide from the place of the running program and composes the About text. The search
 * runs when a TNapoveda is made and its result stays in soubor; ukaz opens that path without
 * searching again.
 */
#include "ui/napoveda.h"

#include <QtGlobal>
#include <filesystem>
#include <system_error>

#include "platform/rtl/translations.h"
#include "platform/widgets/application.h"

// Linux's /proc/self/exe link gives the program's own path, whatever folder it was started from;
// if it cannot be read, the current folder stands in. A program in /opt/x/bin gets
// /opt/x/share/vysilmapa/navod.md first, then /opt/share/vysilmapa/navod.md.
std::string cesta_k_navodu() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path slozka = ec ? std::filesystem::current_path(ec) : program.parent_path();
  const std::filesystem::path vedle = slozka / ".." / "share" / "vysilmapa" / "navod.md";
  const std::filesystem::path hloub = slozka / ".." / ".." / "share" / "vysilmapa" / "navod.md";
  if (std::filesystem::is_regular_file(vedle, ec)) return vedle.lexically_normal().string();
  if (std::filesystem::is_regular_file(hloub, ec)) return hloub.lexically_normal().string();
  return vedle.lexically_normal().string();
}

// verze goes into the HTML as it is, so it must be plain text without markup characters.
std::string text_o_programu(const std::string& verze, const std::string& verze_qt) {
  return "<h3>Vysilmapa " + verze + "</h3><p>" +
         TrUtf8("Mobile-network transmitters and their coverage on the map of Pardubice.") +
         "</p><p>" +
         TrUtf8("Licence: GNU General Public License, version 3 or any later version "
                "(GPL-3.0-or-later).") +
         " <a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">gnu.org/licenses/gpl-3.0</a></p>"
         "<p>" +
         TrUtf8("Place names and positions on the sample maps: GeoNames, licensed under "
                "CC BY 4.0.") +
         " <a href=\"https://www.geonames.org\">geonames.org</a>, "
         "<a href=\"https://creativecommons.org/licenses/by/4.0/\">"
         "creativecommons.org/licenses/by/4.0</a></p><p>" +
         TrFormatUtf8("Runs on Qt %s", {verze_qt}) + "</p>";
}

void TNapoveda::ukaz() { okno.ShowFile("Nápověda – Vysilmapa", soubor); }

// qVersion() reports the Qt library loaded at run time, which can be newer than the one compiled
// against.
void TNapoveda::o_programu() {
  Application().Dialogs().ShowAbout("O programu", text_o_programu(VYSILMAPA_VERSION, qVersion()));
}
