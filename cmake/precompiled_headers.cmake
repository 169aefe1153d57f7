# Precompiled headers: the standard library headers that most files include,
# parsed once per build instead of once per translation unit (and, for the
# tests, GoogleTest and GoogleMock too). Under the sanitizers a test
# translation unit spent about a third of its time parsing them; the whole
# tests' build takes about an eighth less CPU with them.
#
# Two headers are made, each by a small object library of its own, and every
# library of the program (tv_use_precompiled_headers(<target> LIBRARY)) or
# every test program (... TEST) reuses one. Third-party headers other than
# GoogleTest's stay out, so that a file that needs SQLite, OpenSSL or the HTTP
# library still says so itself. A library that must not take them sets the
# property TOLVANE_PRECOMPILED_HEADERS to OFF; TOLVANE_PCH=OFF builds without
# any (a build that also shows a file that forgot one of these includes).
option(TOLVANE_PCH "Compile with precompiled standard headers" ON)

set(TV_PCH_STANDARD_HEADERS
  <algorithm> <array> <atomic> <charconv> <chrono> <cmath> <condition_variable> <cstddef>
  <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional> <limits> <map>
  <memory> <mutex> <optional> <set> <span> <sstream> <string> <string_view> <system_error>
  <thread> <tuple> <type_traits> <unordered_map> <utility> <variant> <vector>)

# tv_add_precompiled_headers_target(<name> <kind> [<links...>]) makes the
# object library whose header the targets of that kind reuse. Its compile
# definitions must be those of the targets that reuse it (the compiler
# refuses a header made under other definitions), hence the links.
function(tv_add_precompiled_headers_target name kind)
  set(anchor ${CMAKE_BINARY_DIR}/precompiled_headers/${name}.cpp)
  file(CONFIGURE OUTPUT ${anchor}
    CONTENT "// Compiled only to make the precompiled header of ${name}.\n" @ONLY)
  add_library(${name} OBJECT ${anchor})
  target_link_libraries(${name} PRIVATE ${ARGN})
  set(headers ${TV_PCH_STANDARD_HEADERS})
  if(kind STREQUAL "TEST")
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${name} PRIVATE ${headers})
  set_property(GLOBAL PROPERTY TOLVANE_PCH_${kind} ${name})
endfunction()

# tv_use_precompiled_headers(<target> LIBRARY|TEST)
function(tv_use_precompiled_headers target kind)
  if(NOT TOLVANE_PCH)
    return()
  endif()
  get_target_property(wanted ${target} TOLVANE_PRECOMPILED_HEADERS)
  if(NOT wanted MATCHES "-NOTFOUND$" AND NOT wanted)
    return()
  endif()
  get_property(maker GLOBAL PROPERTY TOLVANE_PCH_${kind})
  if(NOT maker OR maker STREQUAL target)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${maker})
endfunction()
