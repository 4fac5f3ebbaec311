# The desktop smoke test: the test application in a real window under Xvfb,
# screenshots with xwd, a close request and the answer sent as X events.
pkg_check_modules(SMOKE_X11 QUIET IMPORTED_TARGET x11)
add_executable(window_smoke_app ${dir}/desktop/SmokeApplication.cpp)
target_link_libraries(window_smoke_app PRIVATE test_support)
if(SMOKE_X11_FOUND)
  add_executable(window_smoke_x11 ${dir}/desktop/X11Helper.cpp)
  target_link_libraries(window_smoke_x11 PRIVATE PkgConfig::SMOKE_X11 PkgConfig::PNG)
  set(smoke_helper $<TARGET_FILE:window_smoke_x11>)
else()
  set(smoke_helper "")
endif()
add_test(NAME window.DesktopSmoke
  COMMAND sh ${dir}/desktop/run_smoke.sh $<TARGET_FILE:window_smoke_app> "${smoke_helper}"
          ${CMAKE_BINARY_DIR}/desktop-smoke)
set_tests_properties(window.DesktopSmoke PROPERTIES
  LABELS "window;desktop"
  SKIP_RETURN_CODE 77
  RESOURCE_LOCK desktop
  TIMEOUT 150)
