# Regenerates LevelInfo.plist into OUT and fails unless it matches the shipped SHIPPED.
execute_process(COMMAND ${PYTHON} ${GENERATOR} --out ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the level generator failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${SHIPPED} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "${SHIPPED} is out of date with tools/levels/levels.toml: "
                      "run python3 tools/levels/generate_levels.py and commit the result")
endif()
