# How a crashing test executable shows: a planted crash run through wine-run (tests/tools).
add_executable(plantedcrash tests/tools/plantedcrash.cpp)
target_link_options(plantedcrash PRIVATE ${STATIC_LINK})
target_link_libraries(plantedcrash PRIVATE test_main)
add_dependencies(plantedcrash winexit)
add_test(NAME wrapper COMMAND bash ${CMAKE_SOURCE_DIR}/tests/tools/wrapper_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(wrapper PROPERTIES ENVIRONMENT "ORVISK_WINEPREFIX=${CMAKE_BINARY_DIR}/prefixes/wrapper"
                                        ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
