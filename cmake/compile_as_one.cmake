# tv_compile_as_one(<target>)
#
# Compiles the C++ sources of a target as one file (a unity build): the
# files of a library or a test program share most of their headers and the
# code generated for them (the standard library's inline functions, the
# records' readers and writers, GoogleTest's assertions), which would
# otherwise be parsed and emitted once per file. Names at file scope that
# are not exported (anonymous namespaces, `static`) must therefore differ
# from file to file of one target.
#
# The file that includes them names them relative to itself (CMake's own
# unity files name them by absolute path), so that the compiler cache
# serves the same object to another clone of the tree in another folder.
# A target with a single C++ source is left as it is, and so is a library
# whose property TOLVANE_COMPILE_AS_ONE is OFF (one whose files a program
# must be able to link one by one). TOLVANE_UNITY=OFF compiles every file on
# its own.
function(tv_compile_as_one target)
  get_target_property(as_one ${target} TOLVANE_COMPILE_AS_ONE)
  # Unset, the property reads "as_one-NOTFOUND", which means on here.
  if(NOT TOLVANE_UNITY OR (NOT as_one MATCHES "-NOTFOUND$" AND NOT as_one))
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(cxx_sources)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      get_filename_component(source_path ${source} ABSOLUTE BASE_DIR ${source_dir})
      list(APPEND cxx_sources ${source_path})
    endif()
  endforeach()
  list(LENGTH cxx_sources count)
  if(count LESS 2)
    return()
  endif()
  set(text "// The C++ sources of ${target}, compiled as one (cmake/compile_as_one.cmake).\n")
  foreach(source_path IN LISTS cxx_sources)
    file(RELATIVE_PATH relative ${binary_dir} ${source_path})
    string(APPEND text "#include \"${relative}\"\n")
  endforeach()
  set(unity_file ${binary_dir}/${target}_sources.cpp)
  file(CONFIGURE OUTPUT ${unity_file} CONTENT "${text}" @ONLY)
  set_source_files_properties(${cxx_sources} DIRECTORY ${source_dir}
    PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${unity_file})
endfunction()

# tv_static_libraries(<out-var> <directory>)
#
# Every static library defined in <directory> and the directories below it.
function(tv_static_libraries out directory)
  set(found)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    tv_static_libraries(below ${subdirectory})
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
