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
