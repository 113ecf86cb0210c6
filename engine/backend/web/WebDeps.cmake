# Outside code for the browser build. Emscripten sees none of the host's libraries: pugixml is
# compiled here from Debian's source package (tools/web/fetch-pugixml.sh, fetched once into the
# build folder), and the header-only nlohmann-json and stb come from the host's Debian packages
# through an include folder that holds only them (all of /usr/include would bring glibc in).
set(VANTARO_WEB_THIRD_PARTY ${CMAKE_BINARY_DIR}/third_party CACHE PATH "Outside sources of the browser build")
set(_pugi ${VANTARO_WEB_THIRD_PARTY}/pugixml/src)
if(NOT EXISTS ${_pugi}/pugixml.cpp)
  message(STATUS "Fetching the pugixml source from Debian")
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/tools/web/fetch-pugixml.sh ${VANTARO_WEB_THIRD_PARTY}
                  RESULT_VARIABLE _fetch)
  if(NOT _fetch EQUAL 0 OR NOT EXISTS ${_pugi}/pugixml.cpp)
    message(FATAL_ERROR "No pugixml source for the browser build (tools/web/fetch-pugixml.sh failed)")
  endif()
endif()
add_library(pugixml STATIC ${_pugi}/pugixml.cpp)
target_include_directories(pugixml SYSTEM PUBLIC ${_pugi})
add_library(pugixml::pugixml ALIAS pugixml)

set(_host ${CMAKE_BINARY_DIR}/host-include)
foreach(_dir nlohmann stb)
  if(NOT EXISTS /usr/include/${_dir})
    message(FATAL_ERROR "/usr/include/${_dir} is missing: run tools/install-deps.sh (nlohmann-json3-dev, libstb-dev)")
  endif()
  if(NOT EXISTS ${_host}/${_dir})
    file(MAKE_DIRECTORY ${_host})
    file(CREATE_LINK /usr/include/${_dir} ${_host}/${_dir} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${_host})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
add_library(vantaro_stb INTERFACE)
target_include_directories(vantaro_stb SYSTEM INTERFACE ${_host})
