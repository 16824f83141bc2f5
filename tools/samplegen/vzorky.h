// The sample transmitter file and radius file: their contents and the checks they must pass.
// Both are windows-1250 text with CR LF line ends; the transmitters' seconds are written with a
// given decimal separator, since the program reads them with the one of the user's settings.
#pragma once

#include <string>
#include <string_view>

// "souradnice.dat": 40 transmitters inside the level-1 map.
std::string vzorek_souradnic(char oddelovac);
// "polomery.dat": nine radius profiles, one for each type digit 1 to 9.
std::string vzorek_polomeru();

// Empty when the file is sound; otherwise what is wrong, with the line. `pocet` gets the number
// of transmitters or of profiles.
std::string zkontroluj_souradnice(std::string_view data, char oddelovac, int& pocet);
std::string zkontroluj_polomery(std::string_view data, int& pocet);
