# The two-process test of the single-instance guard runs the real checker
# beside a probe that holds the checker's instance name.
add_executable(checker_instance_probe ${dir}/probe/InstanceProbe.cpp)
target_link_libraries(checker_instance_probe PRIVATE platform)
add_dependencies(tests_checker dxcheck checker_instance_probe)
target_compile_definitions(tests_checker PRIVATE
  DXCHECK_PROGRAM="$<TARGET_FILE:dxcheck>"
  INSTANCE_PROBE_PROGRAM="$<TARGET_FILE:checker_instance_probe>")
