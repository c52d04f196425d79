# The campaign generator, built in every build: the golden test of a generated campaign runs it (the
# Google Benchmark programs of bench/CMakeLists.txt stay behind QUELT_BENCH). Included after tests/.
add_executable(campaign_generator ${CMAKE_CURRENT_LIST_DIR}/campaign_generator.cpp)
target_compile_definitions(queltpostpro_tests PRIVATE
  QUELT_CAMPAIGN_GENERATOR="$<TARGET_FILE:campaign_generator>")
add_dependencies(queltpostpro_tests campaign_generator)
