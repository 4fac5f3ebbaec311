# The demo-data tests read the program directory the build makes beside
# dresmul and run the builder again into scratch directories; the scripts
# under tools/ are run from copies in scratch trees.
add_dependencies(tests_tools demo_data)
target_compile_definitions(tests_tools PRIVATE
    DEMO_BUILDER="$<TARGET_FILE:make_demo_data>"
    DEMO_PROGRAM_DIRECTORY="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    DRESMUL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The playthrough tests run the driver program on the demo data.
add_dependencies(tests_tools playthrough)
target_compile_definitions(tests_tools PRIVATE PLAYTHROUGH="$<TARGET_FILE:playthrough>")
