// The JPEG shown in the viewport while no map is loaded, built into the program from
// ui/design_picture.jpg (see design_picture.cmake).
#pragma once

extern const unsigned char kDesignPicture[];
extern const unsigned long kDesignPictureSize;
