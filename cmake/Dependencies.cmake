# Every outside library the project links, found once here as imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(MIKMOD REQUIRED IMPORTED_TARGET libmikmod)
# The module check (engine/sound/module_*) walks each module as libmikmod's
# own loaders and unpackers read it; it mirrors the ones of the versions
# below, and another version may read a module differently. The version is
# taken from the header the engine compiles against, and pkg-config's must agree.
set(TM_MIKMOD_VERSIONS 3.3.11)

find_file(TM_MIKMOD_HEADER mikmod.h HINTS ${MIKMOD_INCLUDE_DIRS} NO_CACHE)
if(NOT TM_MIKMOD_HEADER)
  message(FATAL_ERROR "libmikmod: mikmod.h not found (install libmikmod-dev)")
endif()
set(tm_mikmod_parts)
foreach(field VERSION_MAJOR VERSION_MINOR REVISION)
  file(STRINGS ${TM_MIKMOD_HEADER} line REGEX "^#define[ \t]+LIBMIKMOD_${field}[ \t]")
  string(REGEX MATCH "[0-9]+" number "${line}")
  list(APPEND tm_mikmod_parts "${number}")
endforeach()
list(JOIN tm_mikmod_parts "." TM_MIKMOD_VERSION)

if(NOT TM_MIKMOD_VERSION IN_LIST TM_MIKMOD_VERSIONS OR NOT MIKMOD_VERSION VERSION_EQUAL TM_MIKMOD_VERSION)
  list(JOIN TM_MIKMOD_VERSIONS ", " tm_known)
  message(FATAL_ERROR
    "libmikmod ${TM_MIKMOD_VERSION} (header ${TM_MIKMOD_HEADER}, pkg-config ${MIKMOD_VERSION}): "
    "the module check mirrors the loaders of libmikmod ${tm_known} only (Debian 12's libmikmod-dev). "
    "Another version may read a module differently from the check; install libmikmod ${tm_known}, "
    "or compare its loaders with engine/sound/module_formats_*.cpp and add the version here.")
endif()
message(STATUS "libmikmod ${TM_MIKMOD_VERSION}: the module check mirrors its loaders")

# GLU has no config file on Debian; the library and header come with libglu1-mesa-dev.
find_library(GLU_LIBRARY GLU REQUIRED)
add_library(tm_glu INTERFACE)
target_link_libraries(tm_glu INTERFACE ${GLU_LIBRARY} OpenGL::GL)

if(TM_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(TM_BENCH)
  find_package(benchmark REQUIRED)
endif()
