# The script corpus: Shift-JIS files with CR LF line ends, read in place.
target_compile_definitions(tests_script PRIVATE DRESMUL_SCRIPT_CORPUS="${dir}/corpus")
