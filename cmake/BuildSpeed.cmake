# How fast a cold build of the tree is: it has to fit a two-core CI machine.
#
# - ccache is used when it is installed (a fresh machine has none, and nothing changes then).
# - The sources of a target share one precompiled header of the standard and library headers
#   nearly all of them include: measured on the application library, 2.4 times less compile time.
#   (Batching sources into unity builds was left out: file-local names repeat from file to file, and
#   every new file could break a batch it happens to land in.)
# - The sanitizer build keeps line tables only: its stack traces need files and lines, not types
#   and variables, and full debug info is a large share of its compile and link time. A plain build
#   (`make test-plain`) keeps full debug info for a debugger.
# - lld links when installed: the test programs and fuzz targets link every library.

option(VELTRANO_PCH "Precompile each target's heavy headers" ON)

find_program(VELTRANO_CCACHE ccache)
if(VELTRANO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER "${VELTRANO_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${VELTRANO_CCACHE}")
  # ccache can reuse clang's precompiled headers only without their build timestamp.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-Xclang -fno-pch-timestamp)
  endif()
endif()

if(VELTRANO_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(CMAKE_C_FLAGS_DEBUG "-gline-tables-only")
    set(CMAKE_CXX_FLAGS_DEBUG "-gline-tables-only")
  else()
    set(CMAKE_C_FLAGS_DEBUG "-g1")
    set(CMAKE_CXX_FLAGS_DEBUG "-g1")
  endif()
  # Sanitized programs are large; linked at a fixed address they start without relocating their
  # sanitizer tables, a cost every test process paid before its first check.
  set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
  add_compile_options(-fno-pie)
  add_link_options(-no-pie)
endif()

# lld links faster, but only clang's objects: with GCC's, exceptions thrown through some of its
# frames were not caught (the program ended instead), so GCC keeps its own linker.
find_program(VELTRANO_LLD ld.lld)
if(VELTRANO_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_link_options(-fuse-ld=lld)
endif()

# Headers nearly every source of the tree includes; each target adds the libraries it leans on.
set(VELTRANO_PCH_COMMON
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <filesystem> <fstream>
  <functional> <limits> <map> <memory> <mutex> <optional> <set> <string> <string_view> <thread>
  <unordered_map> <utility> <variant> <vector>)

# GCC 12 reports false -Warray-bounds hits inside the standard headers of an optimised build when
# they come through a precompiled header: optimised GCC builds (`make run`, `make bench`) go without.
set(VELTRANO_PCH_SKIP OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "Release|RelWithDebInfo|MinSizeRel")
  set(VELTRANO_PCH_SKIP ON)
endif()

function(veltrano_precompile target)
  if(NOT VELTRANO_PCH OR VELTRANO_PCH_SKIP)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  target_precompile_headers(${target} PRIVATE ${VELTRANO_PCH_COMMON} ${ARG_HEADERS})
endfunction()
