# The two-process test of the single-instance guard runs the real checker
# beside a probe that holds the checker's instance name.
add_executable(checker_instance_probe ${dir}/probe/InstanceProbe.cpp)
target_link_libraries(checker_instance_probe PRIVATE platform)
add_dependencies(tests_checker dxcheck checker_instance_probe)
target_compile_definitions(tests_checker PRIVATE
  DXCHECK_PROGRAM="$<TARGET_FILE:dxcheck>"
  INSTANCE_PROBE_PROGRAM="$<TARGET_FILE:checker_instance_probe>")

# The desktop test: the checker in a real window under Xvfb, screenshots with
# xwd read by the window tests' X11 helper.
pkg_check_modules(CHECKER_X11 QUIET x11)
if(CHECKER_X11_FOUND AND (NOT DRESMUL_TEST_FOLDERS OR "frame/window" IN_LIST DRESMUL_TEST_FOLDERS
                          OR "frame" IN_LIST DRESMUL_TEST_FOLDERS))
  set(checker_x11_helper $<TARGET_FILE:window_smoke_x11>)
else()
  set(checker_x11_helper "")
endif()
add_test(NAME checker.Desktop
  COMMAND sh ${dir}/desktop/run_checker_desktop.sh $<TARGET_FILE:dxcheck> "${checker_x11_helper}"
          ${CMAKE_BINARY_DIR}/checker-desktop)
set_tests_properties(checker.Desktop PROPERTIES
  LABELS "checker;desktop"
  SKIP_RETURN_CODE 77
  RESOURCE_LOCK desktop
  TIMEOUT 150)
