# SDL2_mixer for the arm64 cross build: Debian's arm64 runtime library with the header of the
# native development package (the header does not depend on the processor).
set(_pearlsea_mixer_lib /usr/lib/aarch64-linux-gnu/libSDL2_mixer-2.0.so.0)
set(_pearlsea_mixer_header /usr/include/SDL2/SDL_mixer.h)
if(NOT EXISTS ${_pearlsea_mixer_lib} OR NOT EXISTS ${_pearlsea_mixer_header})
  set(SDL2_mixer_FOUND FALSE)
  set(SDL2_mixer_NOT_FOUND_MESSAGE
      "needs ${_pearlsea_mixer_lib} (libsdl2-mixer-2.0-0:arm64) and ${_pearlsea_mixer_header} (libsdl2-mixer-dev)")
  return()
endif()
set(SDL2_mixer_FOUND TRUE)
if(NOT TARGET SDL2_mixer::SDL2_mixer)
  add_library(SDL2_mixer::SDL2_mixer SHARED IMPORTED)
  set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES
    IMPORTED_LOCATION ${_pearlsea_mixer_lib}
    IMPORTED_SONAME libSDL2_mixer-2.0.so.0
    INTERFACE_INCLUDE_DIRECTORIES /usr/include/SDL2
    INTERFACE_LINK_LIBRARIES SDL2::SDL2)
endif()
