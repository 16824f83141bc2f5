// The picture the viewport holds until start-up replaces it with the level-1 map: an 873 x 713
// JFIF image built into the program.
#pragma once

extern const unsigned char kDesignPicture[];
extern const unsigned long kDesignPictureSize;
