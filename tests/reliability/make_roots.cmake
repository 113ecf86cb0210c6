# Asset roots with something missing or broken, for the bad-input scenarios, made from the built
# root by links (and one cut copy):
#   cmake -DASSETS=<build>/assets -DOUT=<dir> -DFIXTURES=<dir> -DSHIPPED=<LevelInfo.plist> -P make_roots.cmake
#   no-levels         everything but data/LevelInfo.plist
#   truncated-levels  LevelInfo.plist cut off at 40 % of its length
#   broken-levels     tests/reliability/fixtures/broken_levels.plist as the level file
#   missing-assets    no mainscreen_Play.png, no "tap button.mp3", no file behind "Fredoka One.ttf"
cmake_minimum_required(VERSION 3.20)

# Links every file of FROM into TO, but those named in the remaining arguments.
function(link_files from to)
  file(MAKE_DIRECTORY ${to})
  file(GLOB _files RELATIVE ${from} ${from}/*)
  foreach(_f IN LISTS _files)
    if(NOT _f IN_LIST ARGN)
      file(CREATE_LINK ${from}/${_f} ${to}/${_f} SYMBOLIC)
    endif()
  endforeach()
endfunction()

function(make_root name)
  set(_r ${OUT}/${name})
  file(REMOVE_RECURSE ${_r})
  file(MAKE_DIRECTORY ${_r})
  foreach(_part images sounds fonts particles aliases.plist)
    file(CREATE_LINK ${ASSETS}/${_part} ${_r}/${_part} SYMBOLIC)
  endforeach()
  link_files(${ASSETS}/data ${_r}/data LevelInfo.plist)
endfunction()

make_root(no-levels)

make_root(truncated-levels)
file(SIZE ${SHIPPED} _size)
math(EXPR _cut "${_size} * 2 / 5")
file(READ ${SHIPPED} _head LIMIT ${_cut})
file(WRITE ${OUT}/truncated-levels/data/LevelInfo.plist "${_head}")

make_root(broken-levels)
file(CREATE_LINK ${FIXTURES}/broken_levels.plist ${OUT}/broken-levels/data/LevelInfo.plist SYMBOLIC)

set(_r ${OUT}/missing-assets)
file(REMOVE_RECURSE ${_r})
link_files(${ASSETS}/images ${_r}/images mainscreen_Play.png atlas.json)
# Packed on an atlas page, the image is missing when the manifest no longer lists it.
if(EXISTS ${ASSETS}/images/atlas.json)
  file(READ ${ASSETS}/images/atlas.json _atlas)
  string(JSON _pages LENGTH "${_atlas}" pages)
  math(EXPR _last "${_pages} - 1")
  foreach(_i RANGE ${_last})
    string(JSON _rect ERROR_VARIABLE _absent GET "${_atlas}" pages ${_i} images mainscreen_Play.png)
    if(NOT _absent)
      string(JSON _atlas REMOVE "${_atlas}" pages ${_i} images mainscreen_Play.png)
    endif()
  endforeach()
  file(WRITE ${_r}/images/atlas.json "${_atlas}")
endif()
link_files(${ASSETS}/sounds ${_r}/sounds "tap button.mp3")
link_files(${ASSETS}/fonts ${_r}/fonts Quicksand-Bold.ttf)
foreach(_part particles data aliases.plist)
  file(CREATE_LINK ${ASSETS}/${_part} ${_r}/${_part} SYMBOLIC)
endforeach()
