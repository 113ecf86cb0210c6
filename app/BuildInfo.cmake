# Writes BuildInfo.h: the release version and the commit the build was made from.
#   cmake -DSOURCE=<repo> -DOUT=<file> -DVERSION=<x.y.z> [-DCOMMIT=<id>] -P BuildInfo.cmake
# Run on every build, so a new commit shows without reconfiguring; the file is only rewritten when
# its text changes, so nothing recompiles otherwise. A source tree without git (a release archive)
# says "unknown" unless the packager names the commit (-DVANTARO_COMMIT=... at configure time).
if(NOT COMMIT)
  set(COMMIT "unknown")
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS "${SOURCE}/.git")
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE _head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _rc)
    if(_rc EQUAL 0 AND _head)
      set(COMMIT "${_head}")
      # Tracked files changed since that commit: the build is not exactly it.
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} diff --quiet HEAD --
                      RESULT_VARIABLE _dirty ERROR_QUIET)
      if(_dirty EQUAL 1)
        string(APPEND COMMIT "-modified")
      endif()
    endif()
  endif()
endif()
set(_text "// Made by app/BuildInfo.cmake at build time.\n#pragma once\n#define VANTARO_VERSION \"${VERSION}\"\n#define VANTARO_COMMIT \"${COMMIT}\"\n")
set(_old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${OUT}" "${_text}")
endif()
