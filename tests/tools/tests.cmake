# The scripts under tools/ are run from copies in scratch trees.
target_compile_definitions(tests_tools PRIVATE DRESMUL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
