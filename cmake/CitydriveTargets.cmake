# Shared compile settings and the helpers that turn a folder into a target.

add_library(citydrive_options INTERFACE)
target_compile_options(citydrive_options INTERFACE -Wall -Wextra -Wpedantic)
# Debug sections compressed in objects and programs: a sanitizer build takes a fifth less room on
# disk, and gdb and the sanitizers' stack traces read them as they are.
target_compile_options(citydrive_options INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
target_link_options(citydrive_options INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
if(CITYDRIVE_SANITIZE)
  target_compile_options(citydrive_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                     -fno-sanitize-recover=undefined)
  target_link_options(citydrive_options INTERFACE -fsanitize=address,undefined)
endif()
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A unity source includes the others, so GCC takes each for a header and a lambda kept in a
  # coroutine's frame for a type with no linkage in a header's class.
  target_compile_options(citydrive_options INTERFACE -Wno-subobject-linkage)
endif()
if(CITYDRIVE_FUZZ)
  # Coverage for libFuzzer in every library; only the fuzz programs link its main.
  target_compile_options(citydrive_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# citydrive_folder_library(<target> <folder> [DEPS ...])
# Every .cpp below <folder> belongs to <target>; headers are included as "<folder>/Name.h".
# The include root of a target holds its own folder only (a link to it in the build tree), so
# a library sees the headers of the libraries it links and no others.
function(citydrive_folder_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${root}")
    target_link_libraries(${target} PUBLIC citydrive_options ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${root}")
    target_link_libraries(${target} INTERFACE citydrive_options ${ARG_DEPS})
  endif()
endfunction()

# citydrive_subfolder_libraries(<prefix> <folder> [DEPS ...])
# One library per sub-folder of <folder>, named <prefix>_<subfolder>. A sub-folder may hold a
# deps.cmake that sets <SUBFOLDER>_DEPS to the other libraries it uses.
function(citydrive_subfolder_libraries prefix folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${PROJECT_SOURCE_DIR}/${folder}"
       "${PROJECT_SOURCE_DIR}/${folder}/*")
  list(SORT children)
  set(made "")
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${folder}/${child}")
      set(extra "")
      if(EXISTS "${PROJECT_SOURCE_DIR}/${folder}/${child}/deps.cmake")
        include("${PROJECT_SOURCE_DIR}/${folder}/${child}/deps.cmake")
        string(TOUPPER "${child}" upper)
        set(extra ${${upper}_DEPS})
      endif()
      citydrive_folder_library(${prefix}_${child} ${folder}/${child} DEPS ${ARG_DEPS} ${extra})
      list(APPEND made ${prefix}_${child})
    endif()
  endforeach()
  set(${prefix}_LIBRARIES ${made} PARENT_SCOPE)
endfunction()

# citydrive_share_precompiled_headers(<first> [<target>...])
# With CITYDRIVE_PRECOMPILED_HEADERS, <first> precompiles the standard headers that nearly every
# source reads and the other targets, built with the same flags, reuse it instead of parsing them
# again.
function(citydrive_share_precompiled_headers first)
  if(NOT CITYDRIVE_PRECOMPILED_HEADERS)
    return()
  endif()
  target_precompile_headers(${first} PRIVATE <algorithm> <filesystem> <functional> <map> <memory> <optional>
                                             <sstream> <string> <unordered_map> <variant> <vector>)
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} REUSE_FROM ${first})
  endforeach()
endfunction()
