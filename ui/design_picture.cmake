# Builds ui/design_picture.jpg into vysilmapa_ui as the array of design_picture.h. Included from
# ui/CMakeLists.txt; the source is regenerated whenever the picture changes.
set(_design_picture_jpg "${CMAKE_CURRENT_LIST_DIR}/design_picture.jpg")
set(_design_picture_cpp "${CMAKE_CURRENT_BINARY_DIR}/design_picture_data.cpp")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_design_picture_jpg}")

file(READ "${_design_picture_jpg}" _design_picture_hex HEX)
string(LENGTH "${_design_picture_hex}" _design_picture_digits)
math(EXPR _design_picture_size "${_design_picture_digits} / 2")
# Sixteen bytes a line, then each byte as a literal.
string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
       "\\1\n" _design_picture_hex "${_design_picture_hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _design_picture_bytes "${_design_picture_hex}")

# file(CONFIGURE) rewrites the source only when its content changes, so an unchanged picture
# does not recompile it.
file(CONFIGURE OUTPUT "${_design_picture_cpp}" @ONLY CONTENT
"// Generated from ui/design_picture.jpg by ui/design_picture.cmake; do not edit.
#include \"ui/design_picture.h\"

const unsigned char kDesignPicture[] = {
@_design_picture_bytes@
};
const unsigned long kDesignPictureSize = @_design_picture_size@ul;
")
target_sources(vysilmapa_ui PRIVATE "${_design_picture_cpp}")
