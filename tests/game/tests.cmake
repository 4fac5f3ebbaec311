# The game program on the desktop under Xvfb, with the window tests' X11 helper.
pkg_check_modules(GAME_SMOKE_X11 QUIET x11)
if(GAME_SMOKE_X11_FOUND AND (NOT DRESMUL_TEST_FOLDERS OR "window" IN_LIST DRESMUL_TEST_FOLDERS))
  set(game_smoke_helper $<TARGET_FILE:window_smoke_x11>)
else()
  set(game_smoke_helper "")
endif()
add_test(NAME game.DesktopSmoke
  COMMAND sh ${dir}/desktop/run_game_smoke.sh $<TARGET_FILE:dresmul> "${game_smoke_helper}"
          ${CMAKE_BINARY_DIR}/game-desktop-smoke)
set_tests_properties(game.DesktopSmoke PROPERTIES
  LABELS "game;desktop"
  SKIP_RETURN_CODE 77
  RESOURCE_LOCK desktop
  TIMEOUT 150)

# The story playthrough plays the demo data the build makes beside dresmul.
if(TARGET demo_data)
  add_dependencies(tests_game demo_data)
endif()
target_compile_definitions(tests_game PRIVATE DEMO_PROGRAM_DIRECTORY="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
